#pragma once

#include <string>

namespace quorvel {

// Makes the program's icon the default of every window. The icon theme also looks beside the
// installation (PREFIX/share/icons), so a prefix outside the desktop's data folders keeps it.
// The windows' class (WM_CLASS) becomes the program name both ways, so that a program named
// after its application id matches its desktop entry's StartupWMClass and docks group its
// windows under the entry. Call it once the toolkit has started, before any window is shown.
void UseProgramIcon(const std::string& appFolder);

}  // namespace quorvel
