#pragma once

#include <optional>
#include <string>
#include <string_view>

// The three page colours go into home.htm unquoted, so only a plain colour may ever reach the
// writer. WebKit reports bgColor, linkColor and vlinkColor as the attribute text stands ("red",
// "#FFF", "" when absent); these helpers turn such text into one form.
namespace quorvel {

// "#" and six lower-case hexadecimal digits for "#rrggbb", "#rgb", six bare hexadecimal digits
// or a CSS colour keyword (any case, surrounding blanks ignored); nullopt for anything else,
// including "" and "transparent". Example: " Red " gives "#ff0000".
[[nodiscard]] std::optional<std::string> NormaliseColour(std::string_view text);

// True for "#" followed by exactly six hexadecimal digits of either case: the forms that the
// colour chooser stores and the reader produces, written as they stand.
[[nodiscard]] bool IsPlainColour(std::string_view text);

// The colours a page gets when the model holds none: the browsers' classic defaults.
inline constexpr std::string_view kDefaultBackgroundColor = "#FFFFFF";
inline constexpr std::string_view kDefaultLinkColor = "#0000FF";
inline constexpr std::string_view kDefaultVisitedLinkColor = "#800080";

}  // namespace quorvel
