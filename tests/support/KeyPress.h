#pragma once

#include <gtkmm.h>

#include <memory>

namespace quorvel::test {

struct EventFree {
    void operator()(GdkEvent* event) const { gdk_event_free(event); }
};
using EventPtr = std::unique_ptr<GdkEvent, EventFree>;

// A new event of type aimed at widget's GDK window, freed when it goes out of scope; key events
// come from the default seat's keyboard, button and crossing events from its pointer. The widget
// must be realised.
inline EventPtr MakeEvent(Gtk::Widget& widget, GdkEventType type) {
    EventPtr event(gdk_event_new(type));
    // Every event kind keeps its window first, and gdk_event_free drops this reference.
    event->any.window = GDK_WINDOW(g_object_ref(widget.get_window()->gobj()));
    GdkSeat* seat = gdk_display_get_default_seat(gdk_display_get_default());
    switch (type) {
        case GDK_KEY_PRESS:
        case GDK_KEY_RELEASE: gdk_event_set_device(event.get(), gdk_seat_get_keyboard(seat)); break;
        case GDK_BUTTON_PRESS:
        case GDK_2BUTTON_PRESS:
        case GDK_BUTTON_RELEASE:
        case GDK_ENTER_NOTIFY:
        case GDK_LEAVE_NOTIFY: gdk_event_set_device(event.get(), gdk_seat_get_pointer(seat)); break;
        default: break;
    }
    return event;
}

// A press of keyval with the modifiers in state, aimed at target's GDK window.
inline EventPtr MakeKeyPress(Gtk::Widget& target, guint keyval, guint state) {
    EventPtr event = MakeEvent(target, GDK_KEY_PRESS);
    event->key.keyval = keyval;
    event->key.state = state;
    event->key.time = GDK_CURRENT_TIME;
    // Key bindings (an entry's Enter) are looked up by the hardware code, not the key value.
    g_autofree GdkKeymapKey* keys = nullptr;
    gint count = 0;
    if (gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(gdk_display_get_default()), keyval, &keys,
                                          &count) &&
        count > 0) {
        event->key.hardware_keycode = static_cast<guint16>(keys[0].keycode);
        event->key.group = static_cast<guint8>(keys[0].group);
    }
    return event;
}

// Delivers a press of keyval with the modifiers in state to target as the keyboard would: a
// window's own handlers and menu shortcuts first, then its focused control. True when a handler
// took it. The target must be realised (shown).
inline bool PressKey(Gtk::Widget& target, guint keyval, guint state = 0) {
    return gtk_widget_event(target.gobj(), MakeKeyPress(target, keyval, state).get());
}

// As PressKey, but routed the way GTK routes what the keyboard sends: an open menu or another
// grab takes the key before window does. For journeys that walk through menus.
inline void PressKeyWhereGrabbed(Gtk::Window& window, guint keyval, guint state = 0) {
    gtk_main_do_event(MakeKeyPress(window, keyval, state).get());
}

// Gives window the keyboard, as the window manager does for the window the user works in (there
// is none under Xvfb); a tool bar's arrow keys and a menu's keys need it.
inline void GiveKeyboard(Gtk::Window& window) {
    EventPtr event = MakeEvent(window, GDK_FOCUS_CHANGE);
    event->focus_change.in = TRUE;
    gtk_widget_send_focus_change(GTK_WIDGET(window.gobj()), event.get());
}

}  // namespace quorvel::test
