#include "browser/BrowserKeys.h"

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
        [this](GdkEventKey* event) { return KeyPressed(event->keyval, event->state); }, false);
}

BrowserKeys::~BrowserKeys() { connection_.disconnect(); }

bool BrowserKeys::KeyPressed(guint keyval, guint state) {
    const guint modifiers = state & gtk_accelerator_get_default_mod_mask();
    const bool none = modifiers == 0;
    const bool ctrl = modifiers == GDK_CONTROL_MASK;
    // Shift is part of typing "+" on most layouts.
    const bool ctrlShift = (modifiers & ~GDK_SHIFT_MASK) == GDK_CONTROL_MASK;
    const bool alt = modifiers == GDK_MOD1_MASK;
    WebBrowser& browser = pane_.browser();

    if ((keyval == GDK_KEY_F5 && none) || ((keyval == GDK_KEY_r || keyval == GDK_KEY_R) && ctrlShift)) {
        pane_.Refresh();
        return true;
    }
    if (keyval == GDK_KEY_Escape && none) {
        // A bar over the page (the find bar) closes on Escape, whatever the page is doing.
        Gtk::Widget* focus = window_.get_focus();
        const bool inBar = focus && gtk_widget_get_ancestor(focus->gobj(), GTK_TYPE_POPOVER);
        switch (EscapeFor(inBar, browser.Busy(), pane_.downloads().Newest().has_value())) {
            case EscapeAction::StopLoading: pane_.Stop(); return true;
            case EscapeAction::CancelDownload: return pane_.CancelNewestDownload();
            case EscapeAction::PassOn: return false;
        }
        return false;
    }
    if ((keyval == GDK_KEY_Left || keyval == GDK_KEY_KP_Left) && alt) {
        pane_.GoBack();
        return true;
    }
    if ((keyval == GDK_KEY_Right || keyval == GDK_KEY_KP_Right) && alt) {
        pane_.GoForward();
        return true;
    }
    if ((keyval == GDK_KEY_l || keyval == GDK_KEY_L) && ctrl) {
        if (!cmbURL_) return false;
        if (Gtk::Entry* entry = cmbURL_->get_entry()) {
            entry->grab_focus();
            entry->select_region(0, -1);
        }
        return true;
    }
    if ((keyval == GDK_KEY_plus || keyval == GDK_KEY_equal || keyval == GDK_KEY_KP_Add) && ctrlShift) {
        browser.SetZoomLevel(NextZoomLevel(browser.ZoomLevel(), +1));
        return true;
    }
    if ((keyval == GDK_KEY_minus || keyval == GDK_KEY_underscore || keyval == GDK_KEY_KP_Subtract) && ctrlShift) {
        browser.SetZoomLevel(NextZoomLevel(browser.ZoomLevel(), -1));
        return true;
    }
    if ((keyval == GDK_KEY_0 || keyval == GDK_KEY_KP_0) && ctrl) {
        browser.SetZoomLevel(1.0);
        return true;
    }
    return false;
}

}  // namespace quorvel
