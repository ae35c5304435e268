#pragma once

#include <gtkmm.h>

namespace quorvel::test {

// The one start-up of GTK and gtkmm for the GUI tests of a process; false without a display.
// Call it from SetUpTestSuite: ASSERT_TRUE(test::StartGtk()) << "no display".
inline bool StartGtk() {
    static const bool started = [] {
        if (!gtk_init_check(nullptr, nullptr)) return false;
        Gtk::Main::init_gtkmm_internals();
        return true;
    }();
    return started;
}

// Whether GTK has started in this process (on whichever backend).
inline bool GtkStarted() { return gdk_display_get_default() != nullptr; }

}  // namespace quorvel::test
