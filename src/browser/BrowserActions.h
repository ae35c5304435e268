#pragma once

#include "common/I18n.h"
#include "platform/ActionTable.h"

// The commands of the browser windows as actions: their names, keys and lines in the keyboard
// shortcuts window. The menus and buttons of each window are bound to these names.
namespace quorvel {

// The groups of the keyboard shortcuts window.
inline constexpr const char* kNavigationGroup = N_("Navigation");
inline constexpr const char* kEditingGroup = N_("Editing");
inline constexpr const char* kViewGroup = N_("View");
inline constexpr const char* kGeneralGroup = N_("General");

// What every browser window has, carried out by its chrome (BrowserChrome): the address band's
// "Go", the page's history, loading and zoom, the edit, open and print commands, full screen, the
// keyboard shortcuts window, and the application's Quit. Example: "win.reload" is F5 and Ctrl+R,
// and the Refresh button.
[[nodiscard]] const ActionTable& BrowserWindowActions();

// What only a secondary window (frmBrows) has: its menus' and buttons' commands beside those.
[[nodiscard]] const ActionTable& SecondaryWindowActions();

}  // namespace quorvel
