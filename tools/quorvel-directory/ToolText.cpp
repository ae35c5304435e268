/*
 * Makes directory text fit for a terminal and measures it, walking both times by code point rather
 * than byte.
 */
#include "ToolText.h"

#include <cstdio>

#include "common/Utf8.h"

namespace quorvel {

std::string Printable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t at = pos;
        const char32_t c = utf8::NextCodePoint(text, pos);
        if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) {
            // Only values up to 0x9F get here, so the escape is four characters, such as \x1B, and
            // fits with its null.
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned>(c));
            out += hex;
        } else {
            out.append(text.substr(at, pos - at));
        }
    }
    return out;
}

std::size_t Columns(std::string_view text) {
    std::size_t columns = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        utf8::NextCodePoint(text, pos);
        ++columns;
    }
    return columns;
}

}  // namespace quorvel
