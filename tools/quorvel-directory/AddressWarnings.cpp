/*
 * Collects warnings about an address in two steps: its scheme is looked up in a fixed list, then
 * its text is walked one code point at a time for spaces and control characters.
 */
#include "AddressWarnings.h"

#include <array>

#include "common/UriScheme.h"
#include "common/Utf8.h"

namespace quorvel {

// The comparison is exact, so "HTTP" in capitals does not match.
bool IsOpenableScheme(std::string_view scheme) {
    static constexpr std::array<std::string_view, 4> kOpenable = {"http", "https", "mailto", "file"};
    for (std::string_view s : kOpenable) {
        if (scheme == s) return true;
    }
    return false;
}

std::vector<std::string> AddressWarnings(std::string_view address) {
    std::vector<std::string> warnings;
    const std::string scheme = UriScheme(address);
    if (scheme.empty()) {
        warnings.push_back("The address has no scheme, so Quorvel cannot open it.");
    } else if (!IsOpenableScheme(scheme)) {
        warnings.push_back("Quorvel cannot open " + scheme + ": addresses.");
    }
    bool space = false, control = false;
    // NextCodePoint moves pos on, so the loop has no step of its own.
    for (std::size_t pos = 0; pos < address.size();) {
        const char32_t c = utf8::NextCodePoint(address, pos);
        space = space || c == U' ' || c == U'\u00A0';
        // Covers both control ranges, below 0x20 and from 0x7F to 0x9F.
        control = control || c < 0x20 || (c >= 0x7F && c <= 0x9F);
    }
    if (space) warnings.push_back("The address holds a space.");
    if (control) warnings.push_back("The address holds a control character.");
    return warnings;
}

}  // namespace quorvel
