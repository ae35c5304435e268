#include "common/Utf8.h"

#include <glib.h>

namespace quorvel::utf8 {

void AppendCodePoint(char32_t codePoint, std::string& out) {
    if (codePoint < 0x80) {
        out.push_back(static_cast<char>(codePoint));
        return;
    }
    char bytes[6];
    out.append(bytes, static_cast<std::size_t>(g_unichar_to_utf8(codePoint, bytes)));
}

char32_t NextCodePoint(std::string_view s, std::size_t& pos) {
    const auto b0 = static_cast<unsigned char>(s[pos]);
    // ASCII directly: most text is, and GLib's validator refuses U+0000.
    if (b0 < 0x80) {
        ++pos;
        return b0;
    }
    // GLib refuses overlong forms, surrogates and code points past U+10FFFF.
    const gunichar cp = g_utf8_get_char_validated(s.data() + pos, static_cast<gssize>(s.size() - pos));
    if (cp == static_cast<gunichar>(-1) || cp == static_cast<gunichar>(-2)) {
        ++pos;
        return 0xFFFD;
    }
    pos += static_cast<std::size_t>(g_unichar_to_utf8(cp, nullptr));
    return cp;
}

std::string_view CutAtCharacter(std::string_view utf8, std::size_t maxBytes) {
    if (utf8.size() <= maxBytes) return utf8;
    std::size_t cut = maxBytes;
    // Continuation bytes are 10xxxxxx: the character they belong to begins before them.
    while (cut > 0 && (static_cast<unsigned char>(utf8[cut]) & 0xC0) == 0x80) --cut;
    return utf8.substr(0, cut);
}

}  // namespace quorvel::utf8
