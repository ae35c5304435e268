#pragma once

#include <string>

namespace quorvel {

// The windows' class (WM_CLASS) becomes the program name both ways, so that a program named
// after its application id matches its desktop entry's StartupWMClass and docks group its
// windows under the entry. Call it once the toolkit has started, before any window is shown.
void UseProgramClass();

// UseProgramClass, and the program's icon made the default of every window, those already
// shown too. The icon theme also looks beside the installation (PREFIX/share/icons), so a prefix
// outside the desktop's data folders keeps it. Finding the icon costs a look through the icon
// theme, which a splash window need not wait for.
void UseProgramIcon(const std::string& appFolder);

}  // namespace quorvel
