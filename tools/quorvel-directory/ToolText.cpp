#include "ToolText.h"

#include <cstdio>

#include "common/Cp1252.h"

namespace quorvel {

std::string Printable(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t pos = 0; pos < utf8.size();) {
        const std::size_t at = pos;
        const char32_t c = cp1252::NextCodePoint(utf8, pos);
        if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned>(c));
            out += hex;
        } else {
            out.append(utf8.substr(at, pos - at));
        }
    }
    return out;
}

std::size_t Columns(std::string_view utf8) {
    std::size_t columns = 0;
    for (std::size_t pos = 0; pos < utf8.size();) {
        cp1252::NextCodePoint(utf8, pos);
        ++columns;
    }
    return columns;
}

}  // namespace quorvel
