#pragma once

#include <gtkmm.h>

#include <cstddef>
#include <memory>
#include <string>

#include "browser/BrowserKeys.h"
#include "browser/BrowserPane.h"
#include "browser/WebBrowser.h"

namespace quorvel {

// A bare window that serves a page's new-window request: the page in its own browser, the
// caption of the pane's rules, nothing else. Named "frmBrows" so that closing the main window
// leaves it open. It closes itself on the page's OnQuit and on its close box, and is destroyed
// by PlainBrowserWindows afterwards.
class PlainBrowserWindow : public Gtk::Window, private BrowserPaneView {
public:
    explicit PlainBrowserWindow(WebBrowser& opener);
    ~PlainBrowserWindow() override;

    [[nodiscard]] WebBrowser& browser() { return wbMain; }
    [[nodiscard]] BrowserPane& pane() { return pane_; }
    // Hides the window and hands it back to its registry for destruction.
    void Close();

protected:
    bool on_delete_event(GdkEventAny* event) override;

private:
    void OnReadyToShow();

    // BrowserPaneView: only the caption has a widget here.
    void SetCaption(const std::string& text) override { set_title(text); }
    [[nodiscard]] std::string AddressText() const override { return address_; }
    void SetAddressText(const std::string& text) override { address_ = text; }
    void SetAddressList(const std::vector<std::string>&) override {}
    void SetStatusText(const std::string&) override {}
    void ShowProgress(bool) override {}
    void SetProgress(double) override {}
    void SetBackEnabled(bool) override {}
    void SetForwardEnabled(bool) override {}

    WebBrowser wbMain;
    BrowserPane pane_;
    BrowserKeys keys_{*this, pane_, nullptr};  // no address box here
    std::string address_;
    bool shown_ = false;
    bool closing_ = false;
};

// Owns the open plain browser windows: each lives from its page's request until it is closed.
class PlainBrowserWindows {
public:
    // Serves opener's NewWindow2: makes a window and returns the browser that shows the page.
    static WebBrowser* Open(WebBrowser& opener);
    [[nodiscard]] static std::size_t Count();
    // The window opened last, or nullptr.
    [[nodiscard]] static PlainBrowserWindow* Newest();
    // Destroys every window now (tests, and a program ending without a main loop).
    static void DestroyAll();

private:
    friend class PlainBrowserWindow;
    static void Release(PlainBrowserWindow* window);
};

}  // namespace quorvel
