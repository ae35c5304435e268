#pragma once

// A window manager (openbox) on the test's display for as long as the object lives, as every
// desktop has one: it frames, places and focuses the windows, and what they ask of it (a size, a
// place, the focus) goes through it. The GUI tests run one at a time, so it manages only the
// windows of the test that started it; it ends with the test's process at the latest. Include this
// last: X11's macros clash with names in other headers.
#include <glib.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <chrono>
#include <string>

#include "support/MainLoopWait.h"
#include "support/X11.h"

namespace quorvel::test {

class WindowManager {
public:
    WindowManager() {
        gchar* argv[] = {const_cast<gchar*>("openbox"), const_cast<gchar*>("--sm-disable"), nullptr};
        g_autoptr(GError) error = nullptr;
        const auto flags = static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD |
                                                    G_SPAWN_STDOUT_TO_DEV_NULL | G_SPAWN_STDERR_TO_DEV_NULL);
        if (!g_spawn_async(nullptr, argv, nullptr, flags, &EndWithParent, nullptr, &pid_, &error)) {
            ADD_FAILURE() << "openbox cannot be started (scripts/install-deps.sh installs it): " << error->message;
            pid_ = 0;
            return;
        }
        running_ = RunUntil([] { return Running(); }, std::chrono::seconds(10));
        EXPECT_TRUE(running_) << "openbox did not take over the display";
    }
    ~WindowManager() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
        g_spawn_close_pid(pid_);
        // Its mark on the root window outlives it.
        Display* display = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
        XDeleteProperty(display, DefaultRootWindow(display), XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False));
        XSync(display, False);
    }
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    // Whether it manages the display now.
    [[nodiscard]] bool running() const { return running_; }

    // Whether a window manager that says so (_NET_SUPPORTING_WM_CHECK on the root window) runs on
    // the display.
    static bool Running() {
        Display* display = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
        const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
        Atom type = 0;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        const bool found = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                                              &format, &items, &after, &data) == Success &&
                           items == 1;
        if (data) XFree(data);
        return found;
    }

private:
    static void EndWithParent(gpointer) { prctl(PR_SET_PDEATHSIG, SIGTERM); }

    GPid pid_ = 0;
    bool running_ = false;
};

}  // namespace quorvel::test
