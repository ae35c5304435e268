#pragma once

#include <string>

namespace quorvel {

// Makes the program's icon the default of every window. The icon theme also looks beside the
// installation (PREFIX/share/icons), so a prefix outside the desktop's data folders keeps it.
void UseProgramIcon(const std::string& appFolder);

}  // namespace quorvel
