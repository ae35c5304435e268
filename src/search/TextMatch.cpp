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

// Folds byte b of a UTF-8 text, given the byte before it. Continuation bytes are only ever
// rewritten into other continuation bytes, so folding never moves a character boundary.
inline unsigned char Fold(unsigned char prev, unsigned char b) {
    if (b < 0x80) return kAsciiLower[b];
    if (prev == 0xC3 && b <= 0x9E && b != 0x97) return static_cast<unsigned char>(b + 0x20);  // À..Þ but ×
    if (prev == 0xC5 && (b == 0xA0 || b == 0x92 || b == 0xBD)) return static_cast<unsigned char>(b + 1);  // Š Œ Ž
    return b;
}

}  // namespace

std::string FoldCase(std::string_view text) {
    std::string out(text);
    unsigned char prev = 0;
    for (char& c : out) {
        const auto b = static_cast<unsigned char>(c);
        c = static_cast<char>(Fold(prev, b));
        prev = b;
    }
    return out;
}

std::size_t FoldedHash(std::string_view text) {
    std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
    unsigned char prev = 0;
    for (char c : text) {
        const auto b = static_cast<unsigned char>(c);
        hash = (hash ^ Fold(prev, b)) * 1099511628211ull;
        prev = b;
    }
    return static_cast<std::size_t>(hash);
}

int FoldedCompare(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    unsigned char prevA = 0, prevB = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const auto ca = static_cast<unsigned char>(a[i]);
        const auto cb = static_cast<unsigned char>(b[i]);
        const unsigned char fa = Fold(prevA, ca), fb = Fold(prevB, cb);
        if (fa != fb) return fa < fb ? -1 : 1;
        prevA = ca;
        prevB = cb;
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
            while (j < m && Fold(h[p + j - 1], h[p + j]) == f[j]) ++j;
            if (j == m) return true;
            if (hit == a) a = next(a + 1, first);
            else b = next(b + 1, upper);
        }
        return false;
    }
    for (std::size_t p = 0; p <= last; ++p) {
        std::size_t j = 0;
        while (j < m && Fold(p + j > 0 ? h[p + j - 1] : 0, h[p + j]) == f[j]) ++j;
        if (j == m) return true;
    }
    return false;
}

}  // namespace quorvel
