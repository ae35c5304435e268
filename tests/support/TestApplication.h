#pragma once

#include <gtkmm.h>

namespace quorvel::test {

// The application the windows of a GUI test belong to, as the program's belong to
// QuorvelApplication: GTK gives a window the keys of its actions (set_accels_for_action) only
// once it is a window of an application. One per process, made and registered at first use, with
// no id, so it neither looks for nor is found by another copy on the session bus. Being the
// process's first application, it is the one a secondary browser window joins by itself.
inline Gtk::Application& Application() {
    static const Glib::RefPtr<Gtk::Application> application = [] {
        auto made = Gtk::Application::create(Glib::ustring(), Gio::APPLICATION_NON_UNIQUE);
        made->register_application();
        return made;
    }();
    return *application.get();
}

// Makes window one of the application's, with the keys of its actions.
inline void Join(Gtk::Window& window) { Application().add_window(window); }

}  // namespace quorvel::test
