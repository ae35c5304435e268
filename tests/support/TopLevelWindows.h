#pragma once

// The top-level windows of the X display, whichever program shows them, as the X server tells of
// them: each window made, and each change of a window's title, wakes the main loop (so that
// RunUntilEvent asks again). It has a connection of its own to the display, and needs no GTK.
// Include this last: X11's macros clash with names in other headers.
#include <glib-unix.h>
#include <glib.h>

#include <string>

#include "support/X11.h"

namespace quorvel::test {

class TopLevelWindows {
public:
    TopLevelWindows() : display_(XOpenDisplay(nullptr)) {
        if (!display_) return;
        const Window root = DefaultRootWindow(display_);
        {
            const Trap trap(display_);
            XSelectInput(display_, root, SubstructureNotifyMask);
            ForEachChild([this](Window window) {
                XSelectInput(display_, window, PropertyChangeMask);
                return false;
            });
        }
        source_ = g_unix_fd_add(ConnectionNumber(display_), G_IO_IN, &Readable, this);
    }
    ~TopLevelWindows() {
        if (source_) g_source_remove(source_);
        if (display_) XCloseDisplay(display_);
    }
    TopLevelWindows(const TopLevelWindows&) = delete;
    TopLevelWindows& operator=(const TopLevelWindows&) = delete;

    // Whether a top-level window has this title now.
    bool Titled(const std::string& title) {
        if (!display_) return false;
        bool found = false;
        // What the server told while it was asked is in the answer already; but a window made
        // meanwhile is to be watched from now on.
        do {
            Take();
            const Trap trap(display_);
            found = ForEachChild([this, &title](Window window) {
                char* name = nullptr;
                const bool same = XFetchName(display_, window, &name) && name && title == name;
                if (name) XFree(name);
                return same;
            });
        } while (!found && XEventsQueued(display_, QueuedAlready) > 0);
        return found;
    }

private:
    // Errors of the requests made meanwhile, on windows that are gone, are ignored: Xlib's own
    // handler would end the process. They all arrive before the trap ends.
    class Trap {
    public:
        explicit Trap(Display* display) : display_(display), previous_(XSetErrorHandler(&Ignore)) {}
        ~Trap() {
            XSync(display_, False);
            XSetErrorHandler(previous_);
        }
        Trap(const Trap&) = delete;
        Trap& operator=(const Trap&) = delete;

    private:
        static int Ignore(Display*, XErrorEvent*) { return 0; }
        Display* display_;
        int (*previous_)(Display*, XErrorEvent*);
    };

    // Calls visit for each child of the root window until it returns true; whether one did.
    template <typename Visit>
    bool ForEachChild(Visit visit) {
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        bool stopped = false;
        if (XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count)) {
            for (unsigned i = 0; i < count && !stopped; ++i) stopped = visit(children[i]);
            if (children) XFree(children);
        }
        return stopped;
    }

    // Reads what the server has told, and watches the titles of the windows made since.
    void Take() {
        const Trap trap(display_);
        while (XPending(display_) > 0) {
            XEvent event;
            XNextEvent(display_, &event);
            if (event.type == CreateNotify) XSelectInput(display_, event.xcreatewindow.window, PropertyChangeMask);
        }
    }

    static gboolean Readable(gint, GIOCondition, gpointer self) {
        static_cast<TopLevelWindows*>(self)->Take();
        return G_SOURCE_CONTINUE;
    }

    Display* display_;
    guint source_ = 0;
};

}  // namespace quorvel::test
