#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

// Eight bytes of a text at a time, for the loops that go over every title and address of a
// search. Each byte is worked on alone (no carry crosses from one byte to the next), so the
// results do not depend on the byte order of the machine; only PlaceOfMark, which turns a mark
// into a place in memory, asks what that order is.
namespace quorvel::ascii_words {

inline constexpr std::uint64_t kOnes = 0x0101010101010101ull;
inline constexpr std::uint64_t kHighBits = kOnes * 0x80;

inline std::uint64_t Load(const void* bytes) {
    std::uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

inline void Store(void* bytes, std::uint64_t word) { std::memcpy(bytes, &word, sizeof word); }

// Nonzero when some byte of word is zero.
inline constexpr std::uint64_t AnyZeroByte(std::uint64_t word) { return (word - kOnes) & ~word & kHighBits; }

// The high bit of each byte of word that is zero, and no other bit.
inline constexpr std::uint64_t ZeroBytes(std::uint64_t word) {
    return ~(((word & ~kHighBits) + ~kHighBits) | word) & kHighBits;
}

// The place in memory, from 0, of the byte whose mark is the one bit set in mark.
inline int PlaceOfMark(std::uint64_t mark) {
    if constexpr (std::endian::native == std::endian::little) {
        return std::countr_zero(mark) / 8;
    } else {
        return std::countl_zero(mark) / 8;
    }
}

// Nonzero when some byte of word is outside ASCII.
inline constexpr std::uint64_t AnyHighByte(std::uint64_t word) { return word & kHighBits; }

// word with 'A'..'Z' made 'a'..'z'; every byte of word must be ASCII.
inline constexpr std::uint64_t Lower(std::uint64_t word) {
    const std::uint64_t fromA = word + kOnes * (0x80 - 'A');      // the high bit: at least 'A'
    const std::uint64_t pastZ = word + kOnes * (0x80 - 'Z' - 1);  // the high bit: past 'Z'
    return word | ((fromA & ~pastZ & kHighBits) >> 2);
}

}  // namespace quorvel::ascii_words
