#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace quorvel {

// A whole sentence with numbered places: %1 to %9 become the values in that order, wherever the
// translation puts them, and %% a percent sign; any other % (a place without a value among them)
// stays as it is, so a slip in a translation shows.
// Compose(_("Scanning Site %1 of %2"), {site, count}).
[[nodiscard]] std::string Compose(std::string_view format, std::initializer_list<std::string_view> values);

}  // namespace quorvel
