#pragma once

#include <gtkmm.h>

namespace quorvel::test {

// Delivers a press of keyval to window as the keyboard would: the window's handlers first,
// then its focused control. The window must be realised (shown).
inline bool PressKey(Gtk::Window& window, guint keyval) {
    GdkEvent* event = gdk_event_new(GDK_KEY_PRESS);
    event->key.window = GDK_WINDOW(g_object_ref(window.get_window()->gobj()));
    event->key.keyval = keyval;
    event->key.time = GDK_CURRENT_TIME;
    // Key bindings (an entry's Enter) are looked up by the hardware code, not the key value.
    GdkKeymapKey* keys = nullptr;
    gint count = 0;
    if (gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(gdk_display_get_default()), keyval, &keys,
                                          &count) &&
        count > 0) {
        event->key.hardware_keycode = static_cast<guint16>(keys[0].keycode);
        event->key.group = static_cast<guint8>(keys[0].group);
    }
    g_free(keys);
    GdkSeat* seat = gdk_display_get_default_seat(gdk_display_get_default());
    gdk_event_set_device(event, gdk_seat_get_keyboard(seat));
    const bool handled = gtk_widget_event(GTK_WIDGET(window.gobj()), event);
    gdk_event_free(event);
    return handled;
}

}  // namespace quorvel::test
