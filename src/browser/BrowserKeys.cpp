#include "browser/BrowserKeys.h"

#include "browser/BrowserKeyTable.h"
#include "browser/ZoomSteps.h"

namespace quorvel {

BrowserKeys::BrowserKeys(Gtk::Window& window, BrowserPane& pane, Gtk::ComboBoxText* cmbURL)
    : window_(window),
      pane_(pane),
      cmbURL_(cmbURL) {
    // Before the window's own handling, which hands the key to the focused control first: the
    // web view takes every key it is given, and these keys must work wherever the focus is.
    // A dialog is a window of its own, so its keys never come here.
    connection_ = window.signal_key_press_event().connect(
        [this](GdkEventKey* event) {
            // A key the page left, come back once the focus has moved on, is the page's still.
            if (pane_.browser().TakeBackStrandedKey(event)) return true;
            return KeyPressed(event->keyval, event->state);
        },
        false);
    // A page's own full screen (a video's) and the window manager's change it too.
    state_ = window.signal_window_state_event().connect([this](GdkEventWindowState* event) {
        if (event->changed_mask & GDK_WINDOW_STATE_FULLSCREEN)
            fullScreen_ = (event->new_window_state & GDK_WINDOW_STATE_FULLSCREEN) != 0;
        return false;
    });
}

BrowserKeys::~BrowserKeys() {
    connection_.disconnect();
    state_.disconnect();
}

bool BrowserKeys::KeyPressed(guint keyval, guint state) {
    const guint held = state & gtk_accelerator_get_default_mod_mask();
    unsigned modifiers = kNoModifier;
    if (held & GDK_CONTROL_MASK) modifiers |= kCtrl;
    if (held & GDK_SHIFT_MASK) modifiers |= kShift;
    if (held & GDK_MOD1_MASK) modifiers |= kAlt;
    // Any other modifier held (Super, Hyper) makes it a key of the desktop's, not ours.
    if (held & ~(GDK_CONTROL_MASK | GDK_SHIFT_MASK | GDK_MOD1_MASK)) return false;
    WebBrowser& browser = pane_.browser();

    switch (BrowserKeyFor(gdk_keyval_to_lower(keyval), modifiers)) {
        case BrowserKeyCommand::None: return false;
        case BrowserKeyCommand::Reload: pane_.Refresh(); return true;
        case BrowserKeyCommand::ReloadBypassingCache: browser.RefreshBypassingCache(); return true;
        case BrowserKeyCommand::Stop: {
            // A bar over the page (the find bar) closes on Escape, whatever the page is doing;
            // otherwise a loading page stops, or else the window's newest download is cancelled,
            // or else the page (or the control with the focus) has its Escape.
            Gtk::Widget* focus = window_.get_focus();
            const bool inBar = focus && gtk_widget_get_ancestor(focus->gobj(), GTK_TYPE_POPOVER);
            switch (EscapeFor(inBar, browser.Busy(), pane_.downloads().Newest().has_value())) {
                case EscapeAction::StopLoading: pane_.Stop(); return true;
                case EscapeAction::CancelDownload: return pane_.CancelNewestDownload();
                case EscapeAction::PassOn: return false;
            }
            return false;
        }
        case BrowserKeyCommand::Back: pane_.GoBack(); return true;
        case BrowserKeyCommand::Forward: pane_.GoForward(); return true;
        case BrowserKeyCommand::FocusAddress:
            if (!cmbURL_) return false;
            if (Gtk::Entry* entry = cmbURL_->get_entry()) {
                entry->grab_focus();
                entry->select_region(0, -1);
            }
            return true;
        case BrowserKeyCommand::ZoomIn: browser.SetZoomLevel(NextZoomLevel(browser.ZoomLevel(), +1)); return true;
        case BrowserKeyCommand::ZoomOut: browser.SetZoomLevel(NextZoomLevel(browser.ZoomLevel(), -1)); return true;
        case BrowserKeyCommand::ZoomReset: browser.SetZoomLevel(1.0); return true;
        case BrowserKeyCommand::FullScreen:
            // Set at once, so a second F11 before the window manager answers undoes the first.
            fullScreen_ = !fullScreen_;
            if (fullScreen_) {
                window_.fullscreen();
            } else {
                window_.unfullscreen();
            }
            return true;
        case BrowserKeyCommand::CloseWindow:
            if (!onCloseWindow) return false;
            onCloseWindow();
            return true;
        case BrowserKeyCommand::EndSession:
            if (!onEndSession) return false;
            onEndSession();
            return true;
    }
    return false;
}

}  // namespace quorvel
