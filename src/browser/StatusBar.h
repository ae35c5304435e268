#pragma once

#include <gtkmm.h>

namespace quorvel {

// The status bar of both kinds of browser window (sbMain): panel 1 the text, panel 2 under the
// progress bar, panel 3 the clock. The progress bar stays hidden until the window shows it.
class StatusBar : public Gtk::Box {
public:
    // Sizes in twips; a progress bar height of 0 leaves the bar its natural height.
    struct Twips {
        int panel2Width;
        int panel3Width;
        int height;
        int progressInset;  // how far the bar sits inside panel 2
        int progressHeight;
    };

    explicit StatusBar(const Twips& sizes);
    ~StatusBar() override;

    // A window that is closing stops the clock before it is destroyed.
    void StopClock();

    Gtk::Label sbPanel1, sbPanel3;
    Gtk::Box sbPanel2{Gtk::ORIENTATION_HORIZONTAL};
    Gtk::ProgressBar pBar;

private:
    void UpdateClock();

    sigc::connection clock_;
};

}  // namespace quorvel
