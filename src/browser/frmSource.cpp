/*
 * Builds a read-only text window for a page's source and keeps the open ones in a list that owns
 * them. Closing, by the close box or Ctrl+W, hides the window and emits closed_; the handler that
 * Open connected then takes it out of the list and passes it on to be destroyed.
 */
#include "browser/frmSource.h"

#include <algorithm>

#include "browser/PageSource.h"
#include "common/I18n.h"
#include "platform/Accessible.h"
#include "platform/WindowLifetime.h"

namespace quorvel {

frmSource::frmSource(const std::string& address, const std::string& text) {
    set_name("frmSource");
    set_title(PageSourceCaption(address));
    set_default_size(800, 600);
    txtSource.set_editable(false);
    // A caret, so the keyboard can move through the text and select it.
    txtSource.set_cursor_visible(true);
    txtSource.set_monospace(true);
    txtSource.set_wrap_mode(Gtk::WRAP_NONE);
    txtSource.set_left_margin(4);
    txtSource.get_buffer()->set_text(text);
    txtSource.get_buffer()->place_cursor(txtSource.get_buffer()->begin());
    SetAccessibleName(txtSource, _("Page source"));
    scroller_.add(txtSource);
    add(scroller_);
    show_all();
    txtSource.grab_focus();
}

bool frmSource::on_delete_event(GdkEventAny*) {
    hide();
    closed_.emit();
    // True ends the event here, so GTK's own response to a close does not follow.
    return true;
}

bool frmSource::on_key_press_event(GdkEventKey* event) {
    // Other state bits, such as Caps Lock, are masked out, and lower-casing accepts the W it
    // yields; Ctrl+Shift+W does not match.
    const auto modifiers = event->state & gtk_accelerator_get_default_mod_mask();
    if (modifiers == GDK_CONTROL_MASK && gdk_keyval_to_lower(event->keyval) == GDK_KEY_w) {
        hide();
        closed_.emit();
        return true;
    }
    return Gtk::Window::on_key_press_event(event);
}

SourceWindows::~SourceWindows() = default;

frmSource& SourceWindows::Open(const std::string& address, const std::string& text) {
    open_.push_back(std::make_unique<frmSource>(address, text));
    frmSource* window = open_.back().get();
    window->signal_closed().connect([this, window] {
        auto it = std::find_if(open_.begin(), open_.end(), [window](const auto& w) { return w.get() == window; });
        if (it == open_.end()) return;
        // Moved out before the erase, which would otherwise delete the window while its signal is
        // still being emitted.
        std::unique_ptr<frmSource> closed = std::move(*it);
        open_.erase(it);
        // Not from inside its own handler.
        DestroyLater(std::move(closed));
    });
    window->present();
    return *window;
}

}  // namespace quorvel
