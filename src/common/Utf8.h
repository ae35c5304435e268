#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The program's one UTF-8 encoder and decoder, over GLib's.
namespace quorvel::utf8 {

// Appends the UTF-8 form of one Unicode code point to out.
void AppendCodePoint(char32_t codePoint, std::string& out);

// Decodes the next code point of UTF-8 text at pos and advances pos; an invalid sequence gives
// U+FFFD and consumes one byte, so a damaged text can neither stall a loop nor read past its end.
char32_t NextCodePoint(std::string_view utf8, std::size_t& pos);

// The first bytes of UTF-8 text, at most maxBytes, cut where a character begins, never inside
// one. Example: CutAtCharacter("a\xc3\xa9", 2) gives "a".
[[nodiscard]] std::string_view CutAtCharacter(std::string_view utf8, std::size_t maxBytes);

}  // namespace quorvel::utf8
