/*
 * Maps a lower-case keysym and a set of modifier bits to a browser command, keeping no state and
 * calling no toolkit. The key picks the case and the modifiers then decide within it, so one key
 * can give different commands or none. BrowserKeys calls it for key presses in the window and
 * carries out the answer.
 */
#include "browser/BrowserKeyTable.h"

namespace quorvel {

BrowserKeyCommand BrowserKeyFor(std::uint32_t key, unsigned modifiers) {
    using namespace keysym;
    // These are exact matches, so an extra modifier spoils them: Ctrl+Alt+R arrives as 1 | 4 = 5,
    // which equals neither kCtrl nor kCtrl | kShift, and gives None.
    const bool none = modifiers == kNoModifier;
    const bool ctrl = modifiers == kCtrl;
    const bool alt = modifiers == kAlt;
    // Shift is part of typing "+" (and on some layouts "-" or "0") for the zoom keys.
    const bool ctrlAnyShift = (modifiers & ~kShift) == kCtrl;
    switch (key) {
        case kF5:
            if (none) return BrowserKeyCommand::Reload;
            break;
        case 'r':
            if (ctrl) return BrowserKeyCommand::Reload;
            if (modifiers == (kCtrl | kShift)) return BrowserKeyCommand::ReloadBypassingCache;
            break;
        case kEscape:
            if (none) return BrowserKeyCommand::Stop;
            break;
        case kLeft:
        case kKpLeft:
            if (alt) return BrowserKeyCommand::Back;
            break;
        case kRight:
        case kKpRight:
            if (alt) return BrowserKeyCommand::Forward;
            break;
        case 'l':
            if (ctrl) return BrowserKeyCommand::FocusAddress;
            break;
        case '+':
        case '=':
        case kKpAdd:
            // Ctrl+Shift is 3; masking out kShift leaves 1, so it zooms just as Ctrl alone does.
            if (ctrlAnyShift) return BrowserKeyCommand::ZoomIn;
            break;
        case '-':
        case '_':
        case kKpSubtract:
            if (ctrlAnyShift) return BrowserKeyCommand::ZoomOut;
            break;
        case '0':
        case kKp0:
            if (ctrl) return BrowserKeyCommand::ZoomReset;
            break;
        case kF11:
            if (none) return BrowserKeyCommand::FullScreen;
            break;
        case 'w':
            if (ctrl) return BrowserKeyCommand::CloseWindow;
            break;
        case 'q':
            if (ctrl) return BrowserKeyCommand::EndSession;
            break;
        default: break;
    }
    return BrowserKeyCommand::None;
}

}  // namespace quorvel
