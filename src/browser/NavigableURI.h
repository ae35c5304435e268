#pragma once

#include <string>

namespace quorvel {

// The address WebKit should load for text given to Navigate. WebKit takes the text as it
// stands, so the fix-ups a user expects of a browser are made here:
// - an absolute file path becomes a file URI;
// - text with a scheme ("http:", "mailto:", "about:", ...) is passed on unchanged;
// - text that reads as a host name, with an optional port and path ("www.example.com",
//   "localhost:8080/a"), gets "http://" in front;
// - anything else is passed on unchanged, for WebKit to report.
[[nodiscard]] std::string NavigableURI(const std::string& text);

}  // namespace quorvel
