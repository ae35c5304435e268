#include "platform/ProgramIcon.h"

#include <gtkmm.h>

#include "QuorvelConfig.h"

namespace quorvel {

void UseProgramClass() {
    // GDK would capitalise the program name's first letter for the class part.
    if (const char* name = g_get_prgname()) gdk_set_program_class(name);
}

void UseProgramIcon(const std::string& appFolder) {
    UseProgramClass();
    if (auto theme = Gtk::IconTheme::get_default()) theme->append_search_path(appFolder + config::kIconsFromAppFolder);
    Gtk::Window::set_default_icon_name(config::kAppId);
}

}  // namespace quorvel
