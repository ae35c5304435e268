#pragma once

#include <cstdint>

namespace quorvel {

// The keys every browser window knows besides its menus' shortcuts, as a table that needs no
// toolkit. Keys are X keysyms (the values GDK's keyvals share), letters in lower case.
namespace keysym {
inline constexpr std::uint32_t kEscape = 0xff1b;
inline constexpr std::uint32_t kLeft = 0xff51;
inline constexpr std::uint32_t kRight = 0xff53;
inline constexpr std::uint32_t kKpLeft = 0xff96;
inline constexpr std::uint32_t kKpRight = 0xff98;
inline constexpr std::uint32_t kKpAdd = 0xffab;
inline constexpr std::uint32_t kKpSubtract = 0xffad;
inline constexpr std::uint32_t kKp0 = 0xffb0;
inline constexpr std::uint32_t kF5 = 0xffc2;
inline constexpr std::uint32_t kF11 = 0xffc8;
}  // namespace keysym

// Modifier bits of a key press (the others, Caps Lock and Num Lock among them, do not count).
enum KeyModifier : unsigned { kNoModifier = 0, kCtrl = 1, kShift = 2, kAlt = 4 };

enum class BrowserKeyCommand {
    None,  // not ours: the key goes on to the menus and the focused control
    Reload,
    ReloadBypassingCache,
    Stop,  // only while a page is loading; otherwise the key is the page's
    Back,
    Forward,
    FocusAddress,
    ZoomIn,
    ZoomOut,
    ZoomReset,
    FullScreen,   // toggles the window between full screen and its size
    CloseWindow,  // this window only; the main window closes as its Exit command does
    EndSession,   // ends the whole program, every window, as the end of the desktop session does
};

// The command for key pressed with modifiers. Examples: F5 gives Reload, Ctrl+Shift+R
// ReloadBypassingCache, Ctrl+B None (it is the menu's Back).
[[nodiscard]] BrowserKeyCommand BrowserKeyFor(std::uint32_t key, unsigned modifiers);

}  // namespace quorvel
