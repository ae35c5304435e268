#pragma once

// Input through the X server (XTest), as a keyboard and a mouse make it: it reaches the window
// the X server gives it to (the one with the input focus, the one under the pointer) and goes
// through all of GTK's handling, the window manager's too when one runs. Include this last: X11's
// macros clash with names in other headers.
#include <gtest/gtest.h>
#include <gtkmm.h>

#include <vector>

#include "support/MainLoopWait.h"
#include "support/X11.h"

namespace quorvel::test::xinput {

// Key and button releases that GTK has handled, counted on their way in.
inline int releases = 0;

inline void CountReleases(GdkEvent* event, gpointer) {
    if (event->type == GDK_KEY_RELEASE || event->type == GDK_BUTTON_RELEASE) ++releases;
    gtk_main_do_event(event);
}

inline Display* XDisplay() {
    static const bool counting = [] {
        gdk_event_handler_set(CountReleases, nullptr, nullptr);
        return true;
    }();
    (void)counting;
    return GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
}

// Waits until GTK has handled count more releases than before, and so the presses before them.
inline void AwaitReleases(int before, int count, const char* what) {
    EXPECT_TRUE(RunUntil([before, count] { return releases >= before + count; })) << what << " did not arrive";
}

// Presses and lets go of the key symbol, with Control and Shift held when asked; returns once GTK
// has handled it.
inline void Press(KeySym symbol, bool control = false, bool shift = false) {
    Display* display = XDisplay();
    const int before = releases;
    std::vector<KeyCode> held;
    if (control) held.push_back(XKeysymToKeycode(display, XK_Control_L));
    if (shift) held.push_back(XKeysymToKeycode(display, XK_Shift_L));
    const KeyCode key = XKeysymToKeycode(display, symbol);
    for (KeyCode modifier : held) XTestFakeKeyEvent(display, modifier, True, CurrentTime);
    XTestFakeKeyEvent(display, key, True, CurrentTime);
    XTestFakeKeyEvent(display, key, False, CurrentTime);
    for (auto m = held.rbegin(); m != held.rend(); ++m) XTestFakeKeyEvent(display, *m, False, CurrentTime);
    XFlush(display);
    AwaitReleases(before, 1 + static_cast<int>(held.size()), "the keys");
}

inline void Type(const std::string& lowercaseLetters) {
    for (char c : lowercaseLetters) Press(static_cast<KeySym>(c));
}

// Gives window (mapped) the input focus through the X server itself, as a window manager does.
// For a window that present() did not bring it to: GDK checks for a new window manager only every
// so often, and one started since then (by a test before, in this process) is not asked and
// refuses the old way of asking.
inline void FocusThroughServer(Gtk::Window& window) {
    Display* display = XDisplay();
    XSetInputFocus(display, GDK_WINDOW_XID(window.get_window()->gobj()), RevertToParent, CurrentTime);
    XFlush(display);
}

// Moves the pointer to the point (x, y) of widget (shown, in a window on the screen).
inline void MoveTo(Gtk::Widget& widget, int x, int y) {
    int originX = 0, originY = 0;
    widget.get_window()->get_origin(originX, originY);
    const auto allocation = widget.get_allocation();
    // A widget without a window of its own is placed in its parent's.
    if (!widget.get_has_window()) {
        originX += allocation.get_x();
        originY += allocation.get_y();
    }
    Display* display = XDisplay();
    XTestFakeMotionEvent(display, -1, originX + x, originY + y, CurrentTime);
    XFlush(display);
}

// Presses the first button at the point (x, y) of widget and lets it go; returns once GTK has
// handled the release.
inline void Click(Gtk::Widget& widget, int x, int y) {
    MoveTo(widget, x, y);
    Display* display = XDisplay();
    const int before = releases;
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XFlush(display);
    AwaitReleases(before, 1, "the click");
}

// Presses the first button at the point (x, y) of widget, moves to (toX, toY) with it held and
// lets it go there; returns once GTK has handled the release.
inline void Drag(Gtk::Widget& widget, int x, int y, int toX, int toY) {
    MoveTo(widget, x, y);
    Display* display = XDisplay();
    const int before = releases;
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XFlush(display);
    // In steps, as a hand moves it.
    for (int step = 1; step <= 4; ++step) {
        MoveTo(widget, x + (toX - x) * step / 4, y + (toY - y) * step / 4);
        RunPending();
    }
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XFlush(display);
    AwaitReleases(before, 1, "the drag");
}

}  // namespace quorvel::test::xinput
