#pragma once

#include <charconv>
#include <optional>
#include <string_view>

namespace quorvel {

// The byte that exactly two hexadecimal digits stand for, in either case: HexByte("7f") == 0x7F.
// Anything else (a sign, a "0x", one digit, three) gives nothing.
[[nodiscard]] inline std::optional<unsigned char> HexByte(std::string_view twoDigits) {
    if (twoDigits.size() != 2 || twoDigits.front() == '-' || twoDigits.front() == '+') return std::nullopt;
    unsigned value = 0;
    const char* end = twoDigits.data() + twoDigits.size();
    const auto [ptr, ec] = std::from_chars(twoDigits.data(), end, value, 16);
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return static_cast<unsigned char>(value);
}

}  // namespace quorvel
