#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Windows-1252 is the byte encoding of the directory files, home.htm and readme.txt; the program
// works in UTF-8. The five bytes that Windows-1252 leaves undefined (0x81 0x8D 0x8F 0x90 0x9D)
// map to the C1 control characters of the same value, so every byte string converts to UTF-8
// and back without loss.
namespace quorvel::cp1252 {

// Appends the UTF-8 form of the Windows-1252 bytes to out.
void AppendUtf8(std::string_view bytes, std::string& out);
// Writes the UTF-8 form of the Windows-1252 bytes to out, which has room for three bytes each,
// and returns how many it wrote.
std::size_t WriteUtf8(std::string_view bytes, char* out);
[[nodiscard]] std::string ToUtf8(std::string_view bytes);

// The Windows-1252 byte for a Unicode code point, if it has one.
[[nodiscard]] std::optional<unsigned char> ByteFor(char32_t codePoint);

// The Windows-1252 bytes of UTF-8 text; a character that Windows-1252 cannot hold is written as an
// HTML numeric character reference ("&#8364;" style), so that text for an HTML file never loses
// characters.
[[nodiscard]] std::string FromUtf8WithReferences(std::string_view utf8);

}  // namespace quorvel::cp1252
