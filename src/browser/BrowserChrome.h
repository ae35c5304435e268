#pragma once

#include <gtkmm.h>

#include <functional>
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

namespace quorvel {

// What both kinds of browser window build alike around their browser: the address band
// (Toolbar1: "Address", the address box cmbURL taking the spare width, "Go"), the status bar
// sbMain, and what binds them, the window's caption, its Back and Forward buttons and its keys
// to the browser: the browser pane, the page commands and the browser keys. A browser window
// owns one, made after its browser, and packs the band and the bar where its layout puts them.
class BrowserChrome : private BrowserPaneView {
public:
    struct Setup {
        PaneKind kind;
        StatusBar::Twips statusBar;
        Dialogs& dialogs;       // the page commands' (the Open dialog's messages)
        std::string appFolder;  // where the Open dialog starts
        PaneLinks links;
    };

    BrowserChrome(Gtk::Window& window, WebBrowser& browser, const Setup& setup);
    ~BrowserChrome() override;
    BrowserChrome(const BrowserChrome&) = delete;
    BrowserChrome& operator=(const BrowserChrome&) = delete;

    // Buttons 1 (Back) and 2 (Forward) of the window's navigation bar, which the pane enables
    // as the browser's history allows. Call once.
    void BindNavigationButtons(Gtk::ToolButton& back, Gtk::ToolButton& forward);

    [[nodiscard]] BrowserPane& pane() { return *pane_; }
    [[nodiscard]] PageCommands& commands() { return *commands_; }
    [[nodiscard]] BrowserKeys& keys() { return *keys_; }

    // Secondary windows: a document complete switches the window's fitting timer on.
    std::function<void()> onStartFittingTimer;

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
    void SetBackEnabled(bool enabled) override {
        if (back_) back_->set_sensitive(enabled);
    }
    void SetForwardEnabled(bool enabled) override {
        if (forward_) forward_->set_sensitive(enabled);
    }
    void StartFittingTimer() override {
        if (onStartFittingTimer) onStartFittingTimer();
    }
    void FocusPage() override { pane_->browser().GrabFocus(); }

    Gtk::Window& window_;
    Gtk::ToolButton* back_ = nullptr;
    Gtk::ToolButton* forward_ = nullptr;
    std::unique_ptr<BrowserPane> pane_;
    std::unique_ptr<PageCommands> commands_;
    std::unique_ptr<BrowserKeys> keys_;
};

}  // namespace quorvel
