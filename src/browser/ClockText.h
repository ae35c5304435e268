#pragma once

#include <glib.h>

#include <string>

namespace quorvel {

// The status bar clock's text: the time of day in the user's locale's time format ("13:05:09",
// "01:05:09 PM"). Shown only, never stored, so it may differ from one user to the next.
[[nodiscard]] std::string ClockText(GDateTime* time);

}  // namespace quorvel
