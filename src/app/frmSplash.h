#pragma once

#include <gtkmm.h>

namespace quorvel {

// The window on screen while the directory loads: the program's picture, its version and a
// progress line naming the category being loaded.
class frmSplash : public Gtk::Window {
public:
    frmSplash();

    // "Version 1.4.5" for version 1, 4, revision 5.
    static std::string VersionText(int major, int minor, int revision);
    void SetInfo(const std::string& text);

    // The window's controls under their form names, for tests that check what the user sees.
    struct Parts {
        Gtk::Overlay& Picture1;
        Gtk::Label& lblVersion;
        Gtk::Label& lblInfo;
        Gtk::Label& Label1;
    };
    Parts parts() { return {Picture1, lblVersion, lblInfo, Label1}; }

private:
    Gtk::Overlay Picture1;
    Gtk::Label lblVersion;
    Gtk::Label lblInfo;
    Gtk::Label Label1;

    bool DrawPicture(const Cairo::RefPtr<Cairo::Context>& cr);

    Gtk::DrawingArea canvas_;
    Gtk::Fixed labels_;
};

}  // namespace quorvel
