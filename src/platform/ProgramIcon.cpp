#include "platform/ProgramIcon.h"

#include <gtkmm.h>

#include "QuorvelConfig.h"

namespace quorvel {

void UseProgramIcon(const std::string& appFolder) {
    if (auto theme = Gtk::IconTheme::get_default()) theme->append_search_path(appFolder + config::kIconsFromAppFolder);
    Gtk::Window::set_default_icon_name(config::kAppId);
}

}  // namespace quorvel
