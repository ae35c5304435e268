#pragma once

#include <gtkmm.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "browser/BrowserActions.h"
#include "browser/BrowserChrome.h"
#include "browser/BrowserPane.h"
#include "browser/PageCommands.h"
#include "browser/SecondaryWindowRules.h"
#include "browser/WebBrowser.h"
#include "platform/Dialogs.h"

namespace quorvel {

class frmBrows;

// What a secondary window needs from the program above the browser: its dialogs, the Home
// address, and the search window, Preferences and the About box. The windows' owner hands it to
// each.
class SecondaryWindowHost {
public:
    virtual ~SecondaryWindowHost() = default;
    virtual Dialogs& dialogs() = 0;
    [[nodiscard]] virtual std::string AppFolder() = 0;
    // Where Home goes; nullopt when it goes nowhere (the host has said why).
    [[nodiscard]] virtual std::optional<std::string> HomeAddress() = 0;
    virtual void ShowSearch(frmBrows& from) = 0;
    virtual void ShowPreferences(frmBrows& from) = 0;
    virtual void ShowAbout(frmBrows& from) = 0;
    // The History window; a page opened there goes to from while it is open.
    virtual void ShowHistory(frmBrows& from) { (void)from; }
    // Asked before the user (or the page) closes window: false keeps it open, as when closing
    // the program's last window would end downloads the user keeps.
    [[nodiscard]] virtual bool MayClose(frmBrows& window) {
        (void)window;
        return true;
    }
};

// What a secondary window asks of the owner that holds it (SecondaryWindows).
class SecondaryWindowOwner {
public:
    virtual ~SecondaryWindowOwner() = default;
    virtual SecondaryWindowHost& host() = 0;
    // Where the new windows its pages ask for come from, and the downloads it shows.
    [[nodiscard]] virtual PaneLinks links() = 0;
    // window has closed (Unload): its owner destroys it once no code of it is on the stack.
    virtual void Closed(frmBrows& window) = 0;
};

// A secondary browser window: serves a page's new-window request with a browser of its own
// (related to the opener's), address bar, navigation bar, status bar and the menus File, Edit and
// Help. Each lives from the request until it is closed and is then destroyed by its owner; the
// program keeps running while one is open, also after the main window has gone. Its commands are
// the actions of BrowserWindowActions and SecondaryWindowActions.
class frmBrows : public Gtk::ApplicationWindow {
public:
    frmBrows(WebBrowser& opener, SecondaryWindowOwner& owner);
    ~frmBrows() override;

    // Shows the window at once with address, for a window no page asked for.
    void ShowAddress(const std::string& address);

    // Closes this window alone.
    void Unload();
    // Closes it as the user asked ("E&xit", the close box, Ctrl+W) or its page did, once the
    // host agrees (see SecondaryWindowHost::MayClose).
    void RequestClose();

    [[nodiscard]] WebBrowser& browser() { return wbMain; }
    [[nodiscard]] BrowserPane& pane() { return chrome_.pane(); }
    [[nodiscard]] PageCommands& commands() { return chrome_.commands(); }
    // The address band and the status bar, with what binds them to the browser.
    [[nodiscard]] BrowserChrome& chrome() { return chrome_; }
    [[nodiscard]] SecondaryWindowState State() const { return state_; }
    // One tick of the fitting timer (Timer1); the timer calls it every second.
    void FitWindow();

    // The window's controls under their form names, for tests that check what the user sees.
    struct Parts {
        Gtk::MenuBar& mnuBar;
        Gtk::MenuItem& mnuFile;
        Gtk::MenuItem& mnuOpen;
        Gtk::MenuItem& mnuPrint;
        Gtk::MenuItem& mnuExit;
        Gtk::MenuItem& mnuEdit;
        Gtk::MenuItem& mnuCut;
        Gtk::MenuItem& mnuCopy;
        Gtk::MenuItem& mnuPaste;
        Gtk::MenuItem& mnuSelectAll;
        Gtk::MenuItem& mnuPreferences;
        Gtk::MenuItem& mnuView;
        Gtk::MenuItem& mnuHistory;
        Gtk::MenuItem& mnuViewSource;
        Gtk::MenuItem& mnuHelp;
        Gtk::MenuItem& mnuShortcuts;
        Gtk::MenuItem& mnuAbout;
        Gtk::Box& CoolBar1;
        Gtk::Toolbar& Toolbar3;
        std::vector<Gtk::ToolButton*>& Toolbar3Buttons;
    };
    Parts parts() {
        return {mnuBar,  mnuFile,      mnuOpen,      mnuPrint,       mnuExit,  mnuEdit,        mnuCut,
                mnuCopy, mnuPaste,     mnuSelectAll, mnuPreferences, mnuView,  mnuHistory,     mnuViewSource,
                mnuHelp, mnuShortcuts, mnuAbout,     CoolBar1,       Toolbar3, Toolbar3Buttons};
    }

private:
    // --- controls ---
    Gtk::MenuBar mnuBar;
    Gtk::MenuItem mnuFile, mnuOpen, mnuPrint, mnuExit;
    Gtk::MenuItem mnuEdit, mnuCut, mnuCopy, mnuPaste, mnuSelectAll, mnuPreferences;
    Gtk::MenuItem mnuView, mnuHistory, mnuViewSource;
    Gtk::MenuItem mnuHelp, mnuShortcuts, mnuAbout;
    Gtk::Box CoolBar1{Gtk::ORIENTATION_VERTICAL};
    Gtk::Toolbar Toolbar3;
    std::vector<Gtk::ToolButton*> Toolbar3Buttons;  // index 0 is button 1 (Back)

protected:
    bool on_delete_event(GdkEventAny* event) override;
    bool on_window_state_event(GdkEventWindowState* event) override;
    void on_size_allocate(Gtk::Allocation& allocation) override;

private:
    void BuildMenus();
    void BuildBars();
    void AddActions();
    void OnReadyToShow();
    // The bars around the browser, and the menu bar as the window's frame, in twips.
    [[nodiscard]] SecondaryBars Bars() const;
    [[nodiscard]] WindowFrame Frame() const;
    // The window's place and size as WebKit reads them (its size leaves out what the window
    // manager draws around it), and the browser's size in it by the resize rules.
    [[nodiscard]] PixelRect OwnFrame() const;
    [[nodiscard]] RequestedSize LaidOutBrowser() const;
    // The work area of the screen the window is on (the primary screen's before it is shown),
    // and the window's place and size with what the window manager draws around it.
    [[nodiscard]] PixelRect WorkArea();
    [[nodiscard]] PixelRect OuterFrame();
    void ResizeAroundBrowser(const RequestedSize& browser);
    void OnWindowGeometry(const WebBrowser::Geometry& geometry, bool windowFeatures);
    void ResyncIfNeeded();

    // Switches the fitting timer on (once loading has begun, and at each document complete).
    void StartFittingTimer();

    WindowActions actions_{*this, {&BrowserWindowActions(), &SecondaryWindowActions()}};
    Gtk::Menu menuFile_, menuEdit_, menuView_, menuHelp_;
    Gtk::Box layout_{Gtk::ORIENTATION_VERTICAL};
    SecondaryWindowOwner& owner_;
    SecondaryWindowHost& host_;
    WebBrowser wbMain;
    BrowserChrome chrome_;
    SecondaryWindowState state_ = SecondaryWindowState::Normal;
    // The sizes the page asks for, until a tick of the fitting timer serves them.
    PageSizeRequests requests_;
    sigc::connection timer1_;
    bool shown_ = false;
    bool closing_ = false;
};

}  // namespace quorvel
