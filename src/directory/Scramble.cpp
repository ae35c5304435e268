#include "directory/Scramble.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "QuorvelConfig.h"
#include "common/ErrorCodes.h"
#include "common/Utf8.h"

namespace quorvel {
namespace {

constexpr int kModulus = config::kScrambleModulus;
static_assert(kModulus > 0, "the scramble modulus must be a positive integer");

// direction +1 scrambles, -1 unscrambles.
bool Shift(std::string_view in, std::string& out, int direction) {
    out.resize(in.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
        const int position = static_cast<int>((i + 1) % kModulus);
        // Plain char may be signed: without the cast, byte 0xE9 could count as -23 and fail the
        // range check.
        int code = static_cast<unsigned char>(in[i]);
        if (i % 2 == 0) {  // 1st, 3rd, 5th ... character
            code += direction * position;
            // Scrambling can only pass 255 and unscrambling only fall below 0. On failure out
            // already holds a partial result.
            if (code < 0 || code > 255) return false;
        }
        out[i] = static_cast<char>(code);
    }
    return true;
}

// The shift of the byte at place i (from 0) repeats every kPeriod places. While every shift fits
// a byte, sixteen bytes are unscrambled at once, with the shifts of their places read from a
// table that holds one period and sixteen places more.
constexpr std::size_t kBlock = 16;
constexpr bool kByBlocks = kModulus <= 256;
constexpr std::size_t kPeriod = kByBlocks ? (kModulus % 2 == 0 ? kModulus : 2 * kModulus) : 1;
constexpr std::array<unsigned char, kPeriod + kBlock> kShifts = [] {
    std::array<unsigned char, kPeriod + kBlock> shifts{};
    for (std::size_t i = 0; i < shifts.size() && kByBlocks; ++i) {
        shifts[i] = static_cast<unsigned char>(i % 2 == 0 ? ((i % kPeriod) + 1) % kModulus : 0);
    }
    return shifts;
}();

// Sixteen bytes as one value of the compiler's vector extension: each operation works on every
// byte alone, in the machine's vector registers where it has them.
typedef unsigned char Block __attribute__((vector_size(kBlock)));

// Unscrambles n bytes from in to out (which may be in); false when a code falls below 0. ascii
// says whether every plain byte is below 0x80.
bool Unshift(const unsigned char* in, unsigned char* out, std::size_t n, bool& ascii) {
    std::size_t i = 0;
    std::size_t phase = 0;  // i % kPeriod
    unsigned bits = 0;
    if constexpr (kByBlocks) {
        if (n >= kBlock) {
            Block below{}, all{};
            auto unshift = [&](const Block& bytes, std::size_t at) {
                Block shifts;
                std::memcpy(&shifts, kShifts.data() + at, kBlock);
                below |= reinterpret_cast<Block>(bytes < shifts);
                const Block plain = bytes - shifts;
                all |= plain;
                return plain;
            };
            // The last sixteen bytes, read before anything is written (out may be in): the block
            // that ends the line overlaps the one before it rather than leaving bytes one by one.
            Block last;
            std::memcpy(&last, in + n - kBlock, kBlock);
            for (; i + kBlock <= n; i += kBlock) {
                Block bytes;
                std::memcpy(&bytes, in + i, kBlock);
                const Block plain = unshift(bytes, phase);
                std::memcpy(out + i, &plain, kBlock);
                phase += kBlock;
                if (phase >= kPeriod) phase %= kPeriod;
            }
            if (i < n) {
                const Block plain = unshift(last, (n - kBlock) % kPeriod);
                std::memcpy(out + n - kBlock, &plain, kBlock);
            }
            std::uint64_t words[4];
            std::memcpy(words, &below, kBlock);
            std::memcpy(words + 2, &all, kBlock);
            if (words[0] | words[1]) return false;
            ascii = ((words[2] | words[3]) & 0x8080808080808080ull) == 0;
            return true;
        }
        for (; i < n; ++i) {
            const int code = in[i] - kShifts[i];
            if (code < 0) return false;
            out[i] = static_cast<unsigned char>(code);
            bits |= static_cast<unsigned>(code);
        }
    } else {
        for (; i < n; ++i) {
            const int code = in[i] - (i % 2 == 0 ? static_cast<int>((i + 1) % kModulus) : 0);
            if (code < 0) return false;
            out[i] = static_cast<unsigned char>(code);
            bits |= static_cast<unsigned>(code);
        }
    }
    ascii = (bits & 0x80) == 0;
    return true;
}

}  // namespace

Error InvalidCharacterCode() { return Error{errors::kInvalidArgument, "Invalid procedure call or argument"}; }

Result<std::string> Encrypt(std::string_view plain) {
    std::string out;
    if (!Shift(plain, out, +1)) return InvalidCharacterCode();
    return out;
}

Result<std::string> Decrypt(std::string_view scrambled) {
    std::string out;
    if (!Shift(scrambled, out, -1)) return InvalidCharacterCode();
    return out;
}

bool DecryptInto(std::string_view scrambled, std::string& out) {
    out.resize(scrambled.size());
    bool ascii = true;
    return DecryptInPlace(scrambled.data(), out.data(), scrambled.size(), ascii);
}

bool DecryptInPlace(const char* scrambled, char* plain, std::size_t length, bool& ascii) {
    return Unshift(reinterpret_cast<const unsigned char*>(scrambled), reinterpret_cast<unsigned char*>(plain), length,
                   ascii);
}

}  // namespace quorvel

namespace quorvel {

Result<std::string> ScrambleForSettings(std::string_view plainBytes) {
    auto scrambled = Encrypt(plainBytes);
    if (!scrambled) return scrambled.error();
    std::string stored;
    // Bytes from 0x80 up take two bytes here, so the stored text can be longer than the path.
    for (char ch : scrambled.value()) utf8::AppendCodePoint(static_cast<unsigned char>(ch), stored);
    return stored;
}

Result<std::string> UnscrambleFromSettings(std::string_view stored) {
    std::string bytes;
    // NextCodePoint advances pos itself.
    for (std::size_t pos = 0; pos < stored.size();) {
        // A damaged sequence decodes as U+FFFD, past the byte range like any other character.
        const char32_t cp = utf8::NextCodePoint(stored, pos);
        if (cp > 0xFF) return InvalidCharacterCode();
        bytes.push_back(static_cast<char>(cp));
    }
    return Decrypt(bytes);
}

}  // namespace quorvel
