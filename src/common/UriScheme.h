#pragma once

#include <string>
#include <string_view>

namespace quorvel {

// The scheme an address begins with, in lower case as schemes compare: a letter, then letters,
// digits, "+", "-" or ".", up to the first ":". Empty when the text begins with none. Every
// place that asks what kind of address a text is asks here. Examples: "HTTP://a.example/" gives
// "http", "a:b.html" gives "a", "/tmp/x:y" and "1a:b" give "".
[[nodiscard]] std::string UriScheme(std::string_view address);

}  // namespace quorvel
