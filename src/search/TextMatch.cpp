#include "search/TextMatch.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "search/AsciiWords.h"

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

void FoldCaseInto(std::string_view text, std::string& out) {
    out.resize(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) out[i] = static_cast<char>(Fold(Bytes(text), i, text.size()));
}

std::string FoldCase(std::string_view text) {
    std::string out;
    FoldCaseInto(text, out);
    return out;
}

std::size_t FoldedHash(std::string_view text) {
    // Texts that fold alike are both ASCII or both not (folding keeps a byte on its side of
    // 0x80), so each kind may be hashed its own way: ASCII eight bytes at a time, the rest byte
    // by byte (FNV-1a).
    using namespace ascii_words;
    constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;
    std::uint64_t hash = kMultiplier ^ text.size();
    std::size_t i = 0;
    bool ascii = true;
    for (; i + 8 <= text.size(); i += 8) {
        const std::uint64_t word = Load(text.data() + i);
        if (AnyHighByte(word)) {
            ascii = false;
            break;
        }
        hash = (hash ^ Lower(word)) * kMultiplier;
        hash ^= hash >> 29;
    }
    if (ascii) {
        std::uint64_t word = 0;
        std::memcpy(&word, text.data() + i, text.size() - i);
        if (!AnyHighByte(word)) {
            // The last bytes of a title (its numbers, say) must reach every bit of the hash.
            hash = (hash ^ Lower(word)) * kMultiplier;
            hash ^= hash >> 32;
            hash *= 0xD6E8FEB86659FD93ull;
            return static_cast<std::size_t>(hash ^ (hash >> 32));
        }
    }
    hash = 14695981039346656037ull;
    for (i = 0; i < text.size(); ++i) hash = (hash ^ Fold(Bytes(text), i, text.size())) * 1099511628211ull;
    return static_cast<std::size_t>(hash);
}

bool FoldAsciiInto(std::string_view text, char* out) {
    using namespace ascii_words;
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        const std::uint64_t word = Load(text.data() + i);
        if (AnyHighByte(word) || AnyZeroByte(word)) return false;
        Store(out + i, Lower(word));
    }
    for (; i < text.size(); ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b == 0 || b >= 0x80) return false;
        out[i] = static_cast<char>(kAsciiLower[b]);
    }
    return true;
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
    auto restMatchesAt = [&](std::size_t p) {
        std::size_t j = 1;
        while (j < m && Fold(h, p + j, n) == f[j]) ++j;
        return j == m;
    };
    if (first < 0x80) {
        // The first byte decides almost every position. Only ASCII bytes fold to an ASCII byte,
        // and a letter's two cases differ in bit 0x20 alone: a byte is a candidate when, with
        // that bit set for a letter, it is the first byte. Eight bytes are tested at once.
        using namespace ascii_words;
        const unsigned char caseBit = (first >= 'a' && first <= 'z') ? 0x20 : 0;
        const std::uint64_t caseBits = kOnes * caseBit;
        const std::uint64_t firsts = kOnes * first;
        std::size_t p = 0;
        for (; p + 8 <= last + 1; p += 8) {
            for (std::uint64_t marks = ZeroBytes((Load(h + p) | caseBits) ^ firsts); marks != 0; marks &= marks - 1) {
                if (restMatchesAt(p + static_cast<std::size_t>(PlaceOfMark(marks & (0 - marks))))) return true;
            }
        }
        for (; p <= last; ++p) {
            if ((h[p] | caseBit) == first && restMatchesAt(p)) return true;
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
