#include "search/TextMatch.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace quorvel {
namespace {

constexpr std::array<unsigned char, 256> MakeAsciiLower() {
    std::array<unsigned char, 256> table{};
    for (int b = 0; b < 256; ++b) table[b] = static_cast<unsigned char>(b >= 'A' && b <= 'Z' ? b + 32 : b);
    return table;
}
constexpr std::array<unsigned char, 256> kAsciiLower = MakeAsciiLower();

// Folds byte i of a UTF-8 text of n bytes. Folding maps a two-byte letter onto a two-byte letter,
// so it never moves a character boundary. Ÿ (C5 B8) folds to ÿ (C3 BF): its lead byte is the
// only one that depends on the byte after it, which is read only for a C5.
inline unsigned char Fold(const unsigned char* s, std::size_t i, std::size_t n) {
    const unsigned char b = s[i];
    if (b < 0x80) return kAsciiLower[b];
    if (b == 0xC5) return (i + 1 < n && s[i + 1] == 0xB8) ? 0xC3 : b;
    const unsigned char prev = i > 0 ? s[i - 1] : 0;
    if (prev == 0xC3 && b <= 0x9E && b != 0x97) return static_cast<unsigned char>(b + 0x20);  // À..Þ but ×
    if (prev == 0xC5) {
        if (b == 0xA0 || b == 0x92 || b == 0xBD) return static_cast<unsigned char>(b + 1);  // Š Œ Ž
        if (b == 0xB8) return 0xBF;                                                         // Ÿ
    }
    return b;
}

inline const unsigned char* Bytes(std::string_view text) { return reinterpret_cast<const unsigned char*>(text.data()); }

}  // namespace

std::string FoldCase(std::string_view text) {
    std::string out(text);
    for (std::size_t i = 0; i < text.size(); ++i) out[i] = static_cast<char>(Fold(Bytes(text), i, text.size()));
    return out;
}

std::size_t FoldedHash(std::string_view text) {
    std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
    for (std::size_t i = 0; i < text.size(); ++i) hash = (hash ^ Fold(Bytes(text), i, text.size())) * 1099511628211ull;
    return static_cast<std::size_t>(hash);
}

int FoldedCompare(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char fa = Fold(Bytes(a), i, a.size()), fb = Fold(Bytes(b), i, b.size());
        if (fa != fb) return fa < fb ? -1 : 1;
    }
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

TextFinder::TextFinder(std::string_view needle) : folded_(FoldCase(needle)) {}

bool TextFinder::FoundIn(std::string_view haystack) const {
    const std::size_t m = folded_.size();
    const std::size_t n = haystack.size();
    if (m == 0) return n > 0;
    if (m > n) return false;
    const auto* h = reinterpret_cast<const unsigned char*>(haystack.data());
    const auto* f = reinterpret_cast<const unsigned char*>(folded_.data());
    const unsigned char first = f[0];
    const std::size_t last = n - m;
    if (first < 0x80) {
        // The first byte decides almost every position; look for it in both cases with memchr,
        // which is far quicker than a byte loop over the site titles and addresses.
        const unsigned char upper = (first >= 'a' && first <= 'z') ? static_cast<unsigned char>(first - 32) : first;
        const unsigned char* end = h + last + 1;
        auto next = [end](const unsigned char* from, unsigned char c) {
            const void* hit = std::memchr(from, c, static_cast<std::size_t>(end - from));
            return hit ? static_cast<const unsigned char*>(hit) : end;
        };
        const unsigned char* a = next(h, first);
        const unsigned char* b = upper != first ? next(h, upper) : end;
        while (a != end || b != end) {
            const unsigned char* hit = a < b ? a : b;
            const std::size_t p = static_cast<std::size_t>(hit - h);
            std::size_t j = 1;
            while (j < m && Fold(h, p + j, n) == f[j]) ++j;
            if (j == m) return true;
            if (hit == a)
                a = next(a + 1, first);
            else
                b = next(b + 1, upper);
        }
        return false;
    }
    for (std::size_t p = 0; p <= last; ++p) {
        std::size_t j = 0;
        while (j < m && Fold(h, p + j, n) == f[j]) ++j;
        if (j == m) return true;
    }
    return false;
}

}  // namespace quorvel
