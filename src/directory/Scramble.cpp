/*
 * Shifts every other byte by an amount that depends on its place, one loop serving both
 * directions. The settings pair wraps that shift in a second step that turns each scrambled byte
 * into a UTF-8 character and back.
 */
#include "directory/Scramble.h"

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

bool DecryptInto(std::string_view scrambled, std::string& out) { return Shift(scrambled, out, -1); }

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
