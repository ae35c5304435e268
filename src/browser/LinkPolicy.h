#pragma once

#include <string>
#include <string_view>

// Where a click on a link opens its page, and where an address goes: the engine, the mail
// program or the desktop's application for its scheme. Toolkit-free, so the tables are tested
// directly.
namespace quorvel {

// A navigation as the engine reports it: whether it came from a link the user clicked, and with
// which mouse button and modifier keys.
struct LinkClick {
    bool linkClicked = false;  // a link, not a form, a script, the history or the program
    bool userGesture = false;  // the user's own click, not one a script made
    unsigned button = 0;       // 1 the first button, 2 the middle one; 0 none (a key)
    bool control = false;
    bool shift = false;
};

enum class LinkOpens {
    Here,       // in the window the link is in
    NewWindow,  // in a new secondary window; the page with the link stays
};

// The middle button, or the first with Control or Shift, opens the link in a new window, as in
// every desktop browser; a click a script made opens nothing anywhere else.
[[nodiscard]] LinkOpens WhereLinkOpens(const LinkClick& click);

enum class AddressGoes {
    Engine,       // shown in the page (or refused there, as today: an error page)
    MailProgram,  // "mailto:", to the desktop's mail program
    Desktop,      // to the application the desktop has registered for the scheme
};

// By the address's scheme. What the engine shows stays the engine's: the web's and the file's,
// data, blob, about, javascript (a page's own rules hold for these), and the engine's own viewer
// of PDF files; text without a scheme too (the engine reports it). Every other scheme ("tel:",
// "magnet:", "irc:", ...) belongs to an application of the desktop.
[[nodiscard]] AddressGoes WhereAddressGoes(std::string_view address);

// The sentence the status bar shows when no application takes the address.
[[nodiscard]] std::string NoApplicationStatus(std::string_view address);

}  // namespace quorvel
