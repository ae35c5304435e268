#pragma once

#include <optional>
#include <string>

namespace quorvel {

// The address a command-line argument names, for the main window to open: an "http:", "https:"
// or "file:" address as given, or a local path (absolute, or relative to cwd) as a "file:"
// address. A name of another scheme ("a:b.html", "mailto:x") is a local path only when such a
// file exists. Anything else (another scheme, an empty text) names nothing the browser should be
// handed from outside, and gives nullopt.
// Example: ("page.htm", "/home/a") gives "file:///home/a/page.htm".
[[nodiscard]] std::optional<std::string> CommandLineAddress(const std::string& argument, const std::string& cwd);

}  // namespace quorvel
