#pragma once

#include <gtkmm.h>

#include <memory>
#include <string>
#include <vector>

#include "browser/BrowserKeys.h"
#include "browser/BrowserPane.h"
#include "browser/BrowserPaneView.h"
#include "browser/PageCommands.h"
#include "browser/StatusBar.h"
#include "browser/WebBrowser.h"
#include "common/I18n.h"
#include "platform/Dialogs.h"
#include "platform/WindowActions.h"

namespace quorvel {

// What both kinds of browser window build alike around their browser: the address band
// (Toolbar1: "Address", the address box cmbURL taking the spare width, "Go"), the status bar
// sbMain, and what binds them, the window's caption and the commands every browser window has
// (BrowserWindowActions) to the browser: the browser pane, the page commands and the browser
// keys. A browser window owns one, made after its browser and its actions, and packs the band and
// the bar where its layout puts them; it binds its menus and buttons to the actions' names.
class BrowserChrome : private BrowserPaneView {
public:
    struct Setup {
        PaneKind kind;
        StatusBar::Twips statusBar;
        Dialogs& dialogs;       // the page commands' (the Open dialog's messages)
        std::string appFolder;  // where the Open dialog starts
        PaneLinks links;
    };

    BrowserChrome(WindowActions& actions, WebBrowser& browser, const Setup& setup);
    ~BrowserChrome() override;
    BrowserChrome(const BrowserChrome&) = delete;
    BrowserChrome& operator=(const BrowserChrome&) = delete;

    // Enables Cut, Copy and Paste as the page commands' rules say each time menu opens.
    void BindEditMenu(Gtk::Menu& menu);

    [[nodiscard]] BrowserPane& pane() { return *pane_; }
    [[nodiscard]] PageCommands& commands() { return *commands_; }
    [[nodiscard]] BrowserKeys& keys() { return *keys_; }

    // Secondary windows: a document complete switches the window's fitting timer on.
    sigc::signal<void()>& signal_start_fitting_timer() { return startFittingTimer_; }

    Gtk::Toolbar Toolbar1;
    Gtk::Label lblAddress{_("Address")};
    Gtk::ComboBoxText cmbURL{true};
    Gtk::ToolButton* Toolbar1Go = nullptr;
    StatusBar sbMain;

private:
    // BrowserPaneView over the controls above.
    void SetCaption(const std::string& text) override { window_.set_title(text); }
    [[nodiscard]] std::string AddressText() const override;
    void SetAddressText(const std::string& text) override;
    void SetAddressList(const std::vector<std::string>& entries) override;
    void SetStatusText(const std::string& text) override { sbMain.SetStatusText(text); }
    void ShowProgress(bool visible) override { sbMain.pBar.set_visible(visible); }
    void SetProgress(double percent) override { sbMain.pBar.set_fraction(percent / 100.0); }
    // The pane may report the history while it is made, before the keys are.
    void SetBackEnabled(bool enabled) override {
        if (keys_) keys_->SetBackEnabled(enabled);
    }
    void SetForwardEnabled(bool enabled) override {
        if (keys_) keys_->SetForwardEnabled(enabled);
    }
    void StartFittingTimer() override { startFittingTimer_.emit(); }
    void FocusPage() override { pane_->browser().GrabFocus(); }

    Gtk::Window& window_;
    WindowActions& actions_;
    std::unique_ptr<BrowserPane> pane_;
    std::unique_ptr<PageCommands> commands_;
    std::unique_ptr<BrowserKeys> keys_;
    sigc::signal<void()> startFittingTimer_;
};

}  // namespace quorvel
