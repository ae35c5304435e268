#pragma once

#include <functional>
#include <memory>

#include <gtkmm.h>

#include "homepage/HomePageHost.h"
#include "homepage/HomePageModel.h"
#include "mainwindow/MainWindowCommands.h"
#include "platform/Services.h"

namespace quorvel {

class frmMain;
class frmPreferences;
class frmTemp;
class HomePagePopup;
class HomePageReader;
class PageFileWriter;
class SearchWindowSlot;

// The windows that the main window opens, and the one home page model they share. Made at the
// end of the main window's load (the editor is loaded hidden then and kept for the run); closed
// when the main window unloads and destroyed once no code of theirs is on the stack.
class ProgramWindows : public MainWindowCommands, public HomePageHost {
public:
    // showHistory: the History window over the main window (the program holds the history).
    ProgramWindows(Services& services, frmMain& main, SearchWindowSlot& search, std::function<void()> showHistory = {});
    ~ProgramWindows() override;
    ProgramWindows(const ProgramWindows&) = delete;
    ProgramWindows& operator=(const ProgramWindows&) = delete;

    // The uninstall command ends the whole program, so the application carries it out.
    sigc::signal<void()>& signal_uninstall() { return uninstall_; }

    // Closes every window here at once: Preferences as its Cancel does, the search window (its
    // search ends), the rest hidden. The main window's commands no longer reach this object,
    // which the caller then hands to DestroyLater.
    void Close();
    // Ends the modal waits the program's close must not wait for: Preferences (as Cancel) and
    // the print dialog (as Cancel). A question box still waits for its answer.
    void CloseModalWindows();

    // MainWindowCommands
    void ShowSearch() override;
    void ShowPreferences() override;
    // Preferences, modal over owner (a secondary browser window's Edit menu).
    void ShowPreferencesOver(Gtk::Window& owner);
    void ShowAbout() override;
    void ShowUninstall() override { uninstall_.emit(); }
    void ShowAddPagePopup() override;
    void ShowHistory() override {
        if (showHistory_ && !closed_) showHistory_();
    }
    // The home page editor on its own, as the desktop entry's "Edit Home Page" opens it: Done
    // hides it and nothing else comes back.
    void ShowEditor();

    // HomePageHost
    void SetCategoryCaptions(const std::array<std::string, kHomeCategories>& captions) override;
    std::string CurrentAddress() override;
    std::string CurrentLocationName() override;
    void Reload() override;

private:
    Services& services_;
    frmMain& main_;
    SearchWindowSlot& search_;
    HomePageModel model_;
    std::unique_ptr<HomePageReader> reader_;
    std::unique_ptr<PageFileWriter> writer_;
    std::unique_ptr<frmTemp> editor_;
    std::unique_ptr<HomePagePopup> popup_;
    std::unique_ptr<frmPreferences> preferences_;  // while it is open
    std::function<void()> showHistory_;
    bool closed_ = false;
    sigc::signal<void()> uninstall_;
};

}  // namespace quorvel
