#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "QuorvelConfig.h"
#include "common/ErrorCodes.h"
#include "directory/Scramble.h"

namespace quorvel {
namespace {

constexpr int M = config::kScrambleModulus;

TEST(Scramble, ShiftsOddPositionsByPositionModM) {
    struct Case {
        std::string plain;
        std::string scrambled;
    };
    // These results need M above 5: with M at 5, position 5 would not move.
    const Case cases[] = {
        {"", ""},
        {"a", "b"},            // position 1 moves by 1
        {"abc", "bbf"},        // 'a'+1, 'b' kept, 'c'+3
        {"AAAAAA", "BADAFA"},  // +1, +3, +5 at positions 1, 3, 5
    };
    for (const auto& c : cases) {
        auto enc = Encrypt(c.plain);
        ASSERT_TRUE(enc.ok()) << c.plain;
        EXPECT_EQ(enc.value(), c.scrambled) << c.plain;
        auto dec = Decrypt(c.scrambled);
        ASSERT_TRUE(dec.ok());
        EXPECT_EQ(dec.value(), c.plain);
    }
}

TEST(Scramble, PositionsThatAreMultiplesOfTheModulusStayEvenWhenOdd) {
    // Build a text long enough to have an odd multiple of M, and check every position.
    std::string plain(3 * M + 5, 'a');
    // Cycles through the printable codes 32 to 126. Encrypt can succeed on this text only while
    // 126 plus the largest shift stays within 255.
    for (std::size_t i = 0; i < plain.size(); ++i) plain[i] = static_cast<char>(' ' + (i * 7) % 95);
    auto enc = Encrypt(plain);
    ASSERT_TRUE(enc.ok());
    ASSERT_EQ(enc.value().size(), plain.size());
    for (std::size_t i = 0; i < plain.size(); ++i) {
        const int position = static_cast<int>(i + 1);
        // With an odd M, positions M and 3 * M are odd and still move by 0. The text runs five
        // characters past 3 * M, so both are reached.
        const int expected = static_cast<unsigned char>(plain[i]) + (position % 2 == 1 ? position % M : 0);
        EXPECT_EQ(static_cast<unsigned char>(enc.value()[i]), expected) << "position " << position;
    }
    EXPECT_EQ(Decrypt(enc.value()).value(), plain);
}

TEST(Scramble, EveryPrintableTextRoundTripsAndStaysOnOneLine) {
    std::string all;
    for (int c = 32; c <= 126; ++c) all.push_back(static_cast<char>(c));
    // The rotations put each of the 95 characters at each position from 1 to 95 once. A shifted
    // character that became CR or LF would split the line when the file is read.
    for (std::size_t start = 0; start < all.size(); ++start) {
        const std::string text = all.substr(start) + all.substr(0, start);
        auto enc = Encrypt(text);
        ASSERT_TRUE(enc.ok());
        EXPECT_EQ(enc.value().find_first_of("\r\n"), std::string::npos);
        EXPECT_EQ(Decrypt(enc.value()).value(), text);
    }
}

// The loader's way of unscrambling (eight bytes at a time, in place) gives what the position
// rule gives, for every byte value at every place of lines longer than a word and than the
// period of the shifts; it refuses a line whose code falls below 0 wherever that place is, and
// says whether the plain line is ASCII.
TEST(Scramble, UnscramblingInPlaceFollowsThePositionRuleEverywhere) {
    for (std::size_t length : {0, 1, 7, 8, 9, 15, 16, 17, 2 * M + 3, 4 * M + 8, 100}) {
        for (int seed = 0; seed < 256; seed += 5) {
            std::string scrambled(length, '\0');
            for (std::size_t i = 0; i < length; ++i) scrambled[i] = static_cast<char>((seed + i * 37) % 256);
            std::string expected;
            bool valid = true;
            for (std::size_t i = 0; i < length; ++i) {
                const int position = static_cast<int>(i + 1);
                const int code = static_cast<unsigned char>(scrambled[i]) - (position % 2 == 1 ? position % M : 0);
                valid = valid && code >= 0;
                expected.push_back(static_cast<char>(code));
            }
            std::string plain = scrambled;
            bool ascii = false;
            const bool ok = DecryptInPlace(plain.data(), plain.data(), plain.size(), ascii);
            ASSERT_EQ(ok, valid) << "length " << length << ", seed " << seed;
            std::string copied;
            ASSERT_EQ(DecryptInto(scrambled, copied), valid);
            if (!valid) continue;
            EXPECT_EQ(plain, expected) << "length " << length << ", seed " << seed;
            EXPECT_EQ(copied, expected);
            EXPECT_EQ(ascii, std::all_of(expected.begin(), expected.end(),
                                         [](char c) { return static_cast<unsigned char>(c) < 0x80; }));
        }
    }
    // One code below 0 at any odd position of a long printable line.
    for (std::size_t place = 0; place < 40; place += 2) {
        std::string scrambled = Encrypt(std::string(40, 'x')).value();
        if ((place + 1) % M == 0) continue;  // not shifted
        scrambled[place] = static_cast<char>((place + 1) % M - 1);
        bool ascii = false;
        EXPECT_FALSE(DecryptInPlace(scrambled.data(), scrambled.data(), scrambled.size(), ascii)) << place;
    }
}

TEST(Scramble, CodesLeavingTheByteRangeFailWithInvalidArgument) {
    const std::string high(1, static_cast<char>(255));  // 255 + 1 > 255
    auto enc = Encrypt(high);
    ASSERT_FALSE(enc.ok());
    EXPECT_EQ(enc.error().number, errors::kInvalidArgument);

    const std::string low(1, '\0');  // 0 - 1 < 0
    auto dec = Decrypt(low);
    ASSERT_FALSE(dec.ok());
    EXPECT_EQ(dec.error().number, errors::kInvalidArgument);

    // Even positions never fail: they are not shifted.
    EXPECT_TRUE(Encrypt(std::string("a") + high).ok());
}

}  // namespace
}  // namespace quorvel

namespace quorvel {
namespace {

// Every byte above 0x7F must come as a two-byte sequence with lead C2 or C3.
bool IsLatin1AsUtf8(const std::string& s) {
    for (std::size_t i = 0; i < s.size(); ++i) {
        const auto b = static_cast<unsigned char>(s[i]);
        if (b < 0x80) continue;
        // C2 leads U+0080 to U+00BF and C3 leads U+00C0 to U+00FF. The length is tested before s[i
        // + 1] is read, so a lead at the very end is refused.
        if ((b != 0xC2 && b != 0xC3) || i + 1 >= s.size() || (static_cast<unsigned char>(s[i + 1]) & 0xC0) != 0x80)
            return false;
        // Steps over the continuation byte, which would fail the lead test on its own.
        ++i;
    }
    return true;
}

TEST(Scramble, InstallFolderSurvivesTheSettingsStoreInAnyScript) {
    const char* folders[] = {"/opt/quorvel/", "/home/zo\xC3\xAB/Programme/Quorvel 1.4/",
                             "/home/\xD0\xB8\xD0\xB2\xD0\xB0\xD0\xBD/q/", ""};
    for (const char* folder : folders) {
        auto stored = ScrambleForSettings(folder);
        ASSERT_TRUE(stored.ok()) << folder;
        // Cyrillic letters lie above U+00FF, so a folder name stored with its characters unchanged
        // would fail here.
        EXPECT_TRUE(IsLatin1AsUtf8(stored.value())) << folder;
        auto back = UnscrambleFromSettings(stored.value());
        ASSERT_TRUE(back.ok());
        EXPECT_EQ(back.value(), folder);
    }
    EXPECT_FALSE(UnscrambleFromSettings("\xE2\x82\xAC").ok());  // not a stored byte
    // Damaged text is refused, not read as some other folder.
    for (const char* damaged : {"/opt\xC3", "/opt\xC3\x41/", "/\xC2\xC3\xA9/", "\xC0\xAF"})
        EXPECT_FALSE(UnscrambleFromSettings(damaged).ok()) << damaged;
}

}  // namespace
}  // namespace quorvel
