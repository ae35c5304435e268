#pragma once

#include <functional>

#include <gtkmm.h>

#include "platform/Services.h"
#include "preferences/PreferenceSettings.h"

namespace quorvel {

// Opens the home page editor, which shows itself as a modal window once it has read the page;
// Preferences hides when that window's grab covers it. The editor calls back once its Done has
// hidden it, and Preferences shows itself again.
using EditorOpener = std::function<void(std::function<void()> back)>;

// "Preferences": what the Home button opens, plus the way to the editor and the network settings.
class frmPreferences : public Gtk::Window {
public:
    // With no openEditor, "Edit Home Page" is greyed.
    frmPreferences(Services& services, EditorOpener openEditor);
    ~frmPreferences() override;

    // Shows the window modally over owner and returns once it has closed. The main window's Edit
    // menu and its edit tool bar come here.
    void RunModal(Gtk::Window& owner);
    // Closing by OK, Cancel or the close box ends here; stores the option shown. Ends RunModal.
    void Unload();
    [[nodiscard]] bool Unloaded() const { return unloaded_; }
    sigc::signal<void()>& signal_unloaded() { return unloadedSignal_; }

    // The window's controls under their form names, for tests that check what the user sees.
    struct Parts {
        Gtk::Frame& Frame1;
        Gtk::RadioButton& optCustom;
        Gtk::Button& cmdEdit;
        Gtk::RadioButton& optPersonal;
        Gtk::Button& cmdOptions;
        Gtk::Entry& txtHomePage;
        Gtk::Label& Label1;
        Gtk::Button& cmdOK;
        Gtk::Button& cmdCancel;
    };
    Parts parts() {
        return {Frame1, optCustom, cmdEdit, optPersonal, cmdOptions, txtHomePage, Label1, cmdOK, cmdCancel};
    }

private:
    Gtk::Frame Frame1;
    Gtk::RadioButton optCustom;
    Gtk::Button cmdEdit;
    Gtk::RadioButton optPersonal;
    Gtk::Button cmdOptions;
    Gtk::Entry txtHomePage;
    Gtk::Label Label1;
    Gtk::Button cmdOK;
    Gtk::Button cmdCancel;

    void OnOptionToggled();
    void OnOK();
    void OnEdit();

    Services& services_;
    EditorOpener openEditor_;
    Gtk::Box layout_{Gtk::ORIENTATION_VERTICAL}, buttons_{Gtk::ORIENTATION_HORIZONTAL};
    Gtk::Grid frameGrid_;
    bool unloaded_ = false;
    sigc::signal<void()> unloadedSignal_;
    std::vector<sigc::connection> connections_;
    // While the editor is being opened: hides this window once the editor has taken the input.
    sigc::connection editorShown_;
};

}  // namespace quorvel
