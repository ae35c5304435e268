#pragma once

#include <string>
#include <string_view>

#include "common/Result.h"

// The position-dependent shift that every line of Links1.dat and Links2.dat, and the stored
// installation folder, are kept in. Texts are Windows-1252 bytes: the shift works on codes 0-255.
//
// Example with modulus 13: Encrypt("abc") == "bbf" ('a'+1, 'b' unchanged, 'c'+3).
namespace quorvel {

// Odd positions (1-based) move by position mod kScrambleModulus; even positions stay.
[[nodiscard]] Result<std::string> Encrypt(std::string_view plain);
[[nodiscard]] Result<std::string> Decrypt(std::string_view scrambled);

// Decrypt into out (replacing its content) without allocating when out has room; returns false
// when a code would fall below 0.
[[nodiscard]] bool DecryptInto(std::string_view scrambled, std::string& out);
// Decrypt of length bytes from scrambled to plain, which may be the same place: the loader
// unscrambles the files where they were read. false when a code would fall below 0 (plain is
// then partly written); ascii says whether every plain byte is below 0x80.
[[nodiscard]] bool DecryptInPlace(const char* scrambled, char* plain, std::size_t length, bool& ascii);

// The error both routines fail with.
[[nodiscard]] Error InvalidCharacterCode();

}  // namespace quorvel

namespace quorvel {

// The installation folder as kept in the settings store: its bytes scrambled, each resulting
// byte written as the character of the same code (U+0000 to U+00FF) so that the stored text is
// valid UTF-8 whatever the bytes are. Any path, in any script, survives the round trip.
[[nodiscard]] Result<std::string> ScrambleForSettings(std::string_view plainBytes);
[[nodiscard]] Result<std::string> UnscrambleFromSettings(std::string_view stored);

}  // namespace quorvel
