#pragma once

#include <gtkmm.h>

#include <cairomm/cairomm.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "browser/BrowserActions.h"
#include "browser/BrowserChrome.h"
#include "browser/BrowserPane.h"
#include "browser/PageCommands.h"
#include "browser/StatusBar.h"
#include "browser/WebBrowser.h"
#include "directory/DirectoryTree.h"
#include "mainwindow/CreditsPicture.h"
#include "mainwindow/MainBars.h"
#include "mainwindow/MainLayout.h"
#include "mainwindow/MainWindowActions.h"
#include "mainwindow/MainWindowCommands.h"
#include "mainwindow/MainWindowHost.h"
#include "mainwindow/PaneLayout.h"
#include "mainwindow/SplitterBar.h"
#include "mainwindow/TreeNavigation.h"
#include "mainwindow/TreePane.h"
#include "platform/Services.h"
#include "platform/WindowActions.h"

namespace quorvel {

// The main window: menu bar, the cool bar's tool bars in two rows, the directory tree on the
// left, the splitter, the browser pane on the right, the status bar with the progress bar. The
// bars, the browser chrome (address band, status bar, pane and keys), the tree pane, the splitter
// and the credits picture are parts of their own; the window lays out the panes and carries out
// its commands, the actions of BrowserWindowActions and MainWindowActions.
class frmMain : public Gtk::ApplicationWindow {
    // Containers first: members are destroyed in reverse order, so children go before them.
    Gtk::Box layout_{Gtk::ORIENTATION_VERTICAL};
    Gtk::Separator Frame1{Gtk::ORIENTATION_HORIZONTAL};
    // Before the bars and the chrome, which bind their items and buttons to them.
    WindowActions actions_{*this, {&BrowserWindowActions(), &MainWindowActions()}};

public:
    // links: where a page's new windows come from and the downloads it may cancel (see PaneLinks);
    // credits: how long the credits picture shows and fades.
    explicit frmMain(Services& services, PaneLinks links = {}, CreditsTiming credits = {});
    ~frmMain() override;

    // The start-up steps after the tree has loaded: sizes the window, shows the tree, opens the
    // personal page, records the window handle and makes the window visible.
    void Load(DirectoryTree tree);
    // Starts loading the personal start page, while the window may still be hidden, so that the
    // page is under way before Load; Load then leaves it be. Does something the first time only.
    void OpenStartPage();

    // Closing, as the Exit command and the window's close button do. Safe to call twice.
    void Unload();
    // The user closes the window (Exit, the close button, Ctrl+W): asks the host's MayClose first.
    void UserClose();
    // The program that owns the window, which its close asks and tells (see MainWindowHost);
    // nullptr (the default): the window closes at once. Not owned; must outlive the window or be
    // reset first.
    void SetHost(MainWindowHost* host) { host_ = host; }

    // The windows and page commands of other parts of the program; nullptr (the default) makes
    // those commands do nothing. Not owned; must outlive the window or be reset first.
    void SetCommands(MainWindowCommands* commands) { commands_ = commands; }

    // The tree as loaded, and detaching it from the view (suspends painting for the shut-down).
    DirectoryTree& tree();
    void DetachTree();
    [[nodiscard]] bool Unloading() const { return unloading_; }

    // The native handle recorded in the settings, in decimal: the X11 window id on X, the protocol
    // id of the window's surface on Wayland (NativeWindowHandle).
    [[nodiscard]] std::string NativeHandle();

    // --- operations for the rest of the program ---
    // The browser pane: navigation from other windows (search results) goes through it.
    BrowserPane& pane() { return chrome_.pane(); }
    // The page on view, as the browser reports it.
    [[nodiscard]] std::string CurrentAddress() const;
    [[nodiscard]] std::string CurrentLocationName() const;
    // Cut, Copy, Paste, Select All, Find on this page, Print and Open a file.
    PageCommands& pageCommands() { return chrome_.commands(); }
    // Closing the print dialog as its Cancel does.
    void ClosePrintDialog();
    // Raised when a page has loaded in the browser pane.
    sigc::signal<void(const std::string&)>& signal_page_loaded();

    // --- commands, as the controls invoke them ---
    void Toolbar3_ButtonClick(int index);  // navigation tool bar, 1 to 8
    void Toolbar2_ButtonClick(int index);  // edit tool bar, 1 to 6
    void Toolbar5_ButtonClick(int index);  // tree pane: 1 "Go to Site", 3 "Search Sites"
    void Toolbar6_ButtonClick();           // "Show/Hide Sites"
    void mnuHideShow_Click();
    void mnuHideShowTool_Click();
    void tvwMain_DblClick();
    void GoHome();

    // --- state, for the program and its tests ---
    [[nodiscard]] bool TreePaneVisible() const { return treeVisible_; }
    [[nodiscard]] bool TreeTipsOn() const;
    [[nodiscard]] std::string HideShowCaption() const { return hideShowCaption_; }
    [[nodiscard]] std::string HideShowToolCaption() const { return hideShowToolCaption_; }
    [[nodiscard]] int SplitterLeft() const { return splitter_.Left(); }
    [[nodiscard]] BrowserSpan BrowserPaneSpan() const { return browser_; }
    [[nodiscard]] bool CreditsShowing() const { return picFolks.Showing(); }
    [[nodiscard]] bool CreditsFading() const { return picFolks.Fading(); }
    // The credits picture as currently drawn (for checks of the fade).
    [[nodiscard]] Cairo::RefPtr<Cairo::ImageSurface> CreditsFrame() const { return picFolks.Frame(); }
    // The splitter drag, as its mouse events drive it; x is in twips from the splitter's left.
    void SplitterPressed();
    void SplitterMoved(int xTwips);
    void SplitterReleased();
    // The full text a tip over node would show, or "" when the text fits (or tips are off).
    [[nodiscard]] std::string TreeTipFor(std::size_t node);

    // The window's parts under their control names, for tests that check what the user sees.
    struct Parts {
        MainMenuBar& mnuBar;
        CoolBar& CoolBar1;
        PaneLayout& panes;
        TreePane& Picture1;
        Gtk::EventBox& picSplitter;
        Gtk::EventBox& grabZone;
        Gtk::DrawingArea& picShadow;
        WebBrowser& wbMain;
        CreditsPicture& picFolks;
        BrowserChrome& chrome;
        StatusBar& sbMain;
    };
    Parts parts() {
        return {
            mnuBar, CoolBar1, panes,   Picture1,      splitter_.picSplitter, splitter_.grabZone, splitter_.picShadow,
            wbMain, picFolks, chrome_, chrome_.sbMain};
    }

protected:
    bool on_delete_event(GdkEventAny* event) override;
    bool on_key_press_event(GdkEventKey* event) override;
    bool on_window_state_event(GdkEventWindowState* event) override;

private:
    void AddActions();
    void SplitterPlaced(const SplitterPlacement& placed);

    void LayoutPanes(int width, int height);
    void ApplyMinimumSize();
    void SetTreePaneVisible(bool visible);

    MainMenuBar mnuBar;
    CoolBar CoolBar1;
    PaneLayout panes;
    // The tree pane's frame on the panes: it clips the pane, which cannot itself be narrower than
    // its bars, so that a narrow tree pane never covers the splitter and the page.
    Gtk::ScrolledWindow treeClip_;
    TreePane Picture1;
    SplitterBar splitter_;
    WebBrowser wbMain;
    CreditsPicture picFolks;
    BrowserChrome chrome_;

    Services& services_;
    MainWindowCommands* commands_ = nullptr;
    MainWindowHost* host_ = nullptr;

    bool unloading_ = false;
    bool startPageOpened_ = false;
    bool startPageRefused_ = false;  // no file: told once the window is shown
    bool minimized_ = false;

    // Geometry in twips (see MainLayout.h).
    bool treeVisible_ = true;
    int treeLeft_ = 0;
    int treeWidth_ = kTreePaneInitialWidth;
    BrowserSpan browser_;
    std::string hideShowCaption_{kHideTreeCaption};
    std::string hideShowToolCaption_{kTipsInitialCaption};

    sigc::connection minimumIdle_;
    std::vector<sigc::connection> connections_;
};

}  // namespace quorvel
