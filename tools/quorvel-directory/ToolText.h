#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Directory text on its way to a terminal: a damaged or hostile directory must not be able to
// move the cursor, retitle the window or clear the screen of the curator who checks it.
namespace quorvel {

// The text with every control character (C0, DEL, C1) written as \xHH.
[[nodiscard]] std::string Printable(std::string_view utf8);

// Columns the text takes: its number of code points (the directory holds Windows-1252 text, so
// there are no wide or combining characters to count differently).
[[nodiscard]] std::size_t Columns(std::string_view utf8);

}  // namespace quorvel
