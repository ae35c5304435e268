#pragma once

#include "platform/ActionTable.h"

// The main window's own commands as actions, beside those every browser window has
// (BrowserWindowActions): its menus' and tool bars' commands, with their keys.
namespace quorvel {

[[nodiscard]] const ActionTable& MainWindowActions();

// The action a button of the navigation bar Toolbar3 (1 to 8) or of the edit bar Toolbar2 (1 to
// 6, 4 being its separator) carries out; nullptr for an index without a button.
[[nodiscard]] const char* NavigationButtonAction(int index);
[[nodiscard]] const char* EditBarButtonAction(int index);

}  // namespace quorvel
