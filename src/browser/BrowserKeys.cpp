#include "browser/BrowserKeys.h"

#include "browser/ZoomSteps.h"

namespace quorvel {

BrowserKeys::BrowserKeys(WindowActions& actions, BrowserPane& pane, Gtk::ComboBoxText* cmbURL)
    : window_(actions.window()),
      pane_(pane),
      cmbURL_(cmbURL) {
    WebBrowser& browser = pane.browser();
    actions.Add("win.go", [this] { pane_.Go(); });
    goBack_ = actions.Add("win.go-back", [this] { pane_.GoBack(); });
    goForward_ = actions.Add("win.go-forward", [this] { pane_.GoForward(); });
    actions.Add("win.back", [this] { pane_.GoBack(); });
    actions.Add("win.forward", [this] { pane_.GoForward(); });
    actions.Add("win.reload", [this] { pane_.Refresh(); });
    actions.Add("win.reload-bypass-cache", [&browser] { browser.RefreshBypassingCache(); });
    actions.Add("win.stop", [this] { pane_.Stop(); });
    stopOrCancel_ = actions.Add("win.stop-or-cancel", [this] {
        switch (Escape()) {
            case EscapeAction::StopLoading: pane_.Stop(); break;
            case EscapeAction::CancelDownload: pane_.CancelNewestDownload(); break;
            case EscapeAction::PassOn: break;
        }
    });
    actions.Add("win.focus-address", [this] {
        Gtk::Entry* entry = cmbURL_ ? cmbURL_->get_entry() : nullptr;
        if (!entry) return;
        entry->grab_focus();
        entry->select_region(0, -1);
    });
    actions.Add("win.zoom-in", [&browser] { browser.SetZoomLevel(NextZoomLevel(browser.ZoomLevel(), +1)); });
    actions.Add("win.zoom-out", [&browser] { browser.SetZoomLevel(NextZoomLevel(browser.ZoomLevel(), -1)); });
    actions.Add("win.zoom-reset", [&browser] { browser.SetZoomLevel(1.0); });
    actions.Add("win.fullscreen", [this] { ToggleFullScreen(); });
    actions.Add("win.quit", [this] {
        if (auto application = window_.get_application()) application->activate_action("quit");
    });

    // Before the window's own handling, which gives the keys to the actions and then to the
    // focused control. A dialog is a window of its own, so its keys never come here.
    keyPress_ = window_.signal_key_press_event().connect(
        [this](GdkEventKey* event) {
            // A key the page left, come back once the focus has moved on, is the page's still.
            if (pane_.browser().TakeBackStrandedKey(event)) return true;
            // Escape gives the screen back from a page that has it, wherever the focus is.
            if (event->keyval == GDK_KEY_Escape && pane_.browser().PageFullScreen()) {
                pane_.browser().LeavePageFullScreen();
                return true;
            }
            // Whether Escape is ours depends on the page's loading, the downloads and the focus,
            // which change without telling the window: its action is brought up to date as the
            // key comes, so that a disabled one leaves the key to the page or the focused control.
            stopOrCancel_->set_enabled(Escape() != EscapeAction::PassOn);
            return false;
        },
        false);
    // A page's own full screen (a video's) and the window manager's change it too.
    state_ = window_.signal_window_state_event().connect([this](GdkEventWindowState* event) {
        if (event->changed_mask & GDK_WINDOW_STATE_FULLSCREEN)
            fullScreen_ = (event->new_window_state & GDK_WINDOW_STATE_FULLSCREEN) != 0;
        return false;
    });
}

BrowserKeys::~BrowserKeys() {
    keyPress_.disconnect();
    state_.disconnect();
}

void BrowserKeys::SetBackEnabled(bool enabled) { goBack_->set_enabled(enabled); }
void BrowserKeys::SetForwardEnabled(bool enabled) { goForward_->set_enabled(enabled); }

EscapeAction BrowserKeys::Escape() const {
    // A bar over the page (the find bar) closes on Escape, whatever the page is doing; otherwise a
    // loading page stops, or else the window's newest download is cancelled, or else the page
    // (or the control with the focus) has its Escape.
    Gtk::Widget* focus = window_.get_focus();
    // The address box's suggestions are such a bar too, though the focus stays in the box.
    const AddressSuggestions* suggestions = pane_.suggestions();
    const bool inBar =
        (focus && gtk_widget_get_ancestor(focus->gobj(), GTK_TYPE_POPOVER)) || (suggestions && suggestions->Shown());
    return EscapeFor(inBar, pane_.browser().Busy(), pane_.downloads().Newest().has_value());
}

void BrowserKeys::ToggleFullScreen() {
    // A page that has the whole screen gives it back first; the window is then as before.
    if (pane_.browser().PageFullScreen()) {
        pane_.browser().LeavePageFullScreen();
        return;
    }
    SetFullScreen(!fullScreen_);
}

void BrowserKeys::SetFullScreen(bool fullScreen) {
    // Set at once, so a second F11 before the window manager answers undoes the first.
    fullScreen_ = fullScreen;
    if (fullScreen_) {
        window_.fullscreen();
    } else {
        window_.unfullscreen();
    }
}

}  // namespace quorvel
