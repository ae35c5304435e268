/*
 * Converts between Windows-1252 bytes and UTF-8, with kHigh serving both directions. Towards
 * UTF-8, the conversions come down to WriteUtf8, which fills room its caller has made. On the way
 * back, each decoded character goes through ByteFor, and one without a byte becomes a numeric
 * reference.
 */
#include "common/Cp1252.h"

#include <array>

#include "common/Utf8.h"

namespace quorvel::cp1252 {
namespace {

// Code points of bytes 0x80..0x9F; the undefined ones keep their C1 value. Kept here rather than
// taken from iconv (g_convert), whose Windows-1252 refuses those five bytes: the files hold them.
constexpr std::array<char16_t, 32> kHigh = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                            0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                            0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                            0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

}  // namespace

std::size_t WriteUtf8(std::string_view bytes, char* out) {
    char* const start = out;
    for (const char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        if (b < 0x80) {
            *out++ = ch;
            continue;
        }
        // Byte 0xE9 is its own code point and becomes C3 A9; byte 0x80 is looked up as 0x20AC and
        // becomes E2 82 AC, the longest case.
        const char32_t cp = b < 0xA0 ? kHigh[b - 0x80] : b;
        if (cp < 0x800) {
            *out++ = static_cast<char>(0xC0 | (cp >> 6));
        } else {
            *out++ = static_cast<char>(0xE0 | (cp >> 12));
            *out++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        }
        *out++ = static_cast<char>(0x80 | (cp & 0x3F));
    }
    return static_cast<std::size_t>(out - start);
}

void AppendUtf8(std::string_view bytes, std::string& out) {
    const std::size_t at = out.size();
    // Room for the worst case first, cut below to what was written. As out may move here, bytes
    // must not point into it.
    out.resize(at + 3 * bytes.size());
    out.resize(at + WriteUtf8(bytes, out.data() + at));
}

std::string ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    AppendUtf8(bytes, out);
    return out;
}

std::optional<unsigned char> ByteFor(char32_t cp) {
    // 0x80 to 0x9F is left to the table: U+0081 is found there as its own byte, U+0080 is not and
    // gives nothing.
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<unsigned char>(cp);
    for (std::size_t i = 0; i < kHigh.size(); ++i) {
        if (kHigh[i] == cp) return static_cast<unsigned char>(0x80 + i);
    }
    return std::nullopt;
}

std::string FromUtf8WithReferences(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        const char32_t cp = utf8::NextCodePoint(text, pos);
        if (const auto byte = ByteFor(cp)) {
            out.push_back(static_cast<char>(*byte));
        } else {
            // An invalid UTF-8 byte arrives as U+FFFD and so comes out as "&#65533;".
            out += "&#" + std::to_string(static_cast<unsigned long>(cp)) + ";";
        }
    }
    return out;
}

}  // namespace quorvel::cp1252
