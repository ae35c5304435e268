/*
 * Checks the cp1252 UTF-8 decoder and the two-digit hex parser, each by running a table of inputs
 * through the same expectations.
 */
#include <gtest/gtest.h>

#include "common/Cp1252.h"
#include "common/Hex.h"

namespace quorvel {
namespace {

TEST(Cp1252, NextCodePointTakesOnlyWellFormedUtf8) {
    struct Case {
        std::string text;
        char32_t first;
        std::size_t consumed;
    };
    const Case cases[] = {
        {"a", U'a', 1},
        {std::string(1, '\0'), 0, 1},
        {"\xC3\xA9", 0xE9, 2},
        {"\xE2\x82\xAC", 0x20AC, 3},
        {"\xF0\x9F\x98\x80", 0x1F600, 4},
        {"\xC0\xAF", 0xFFFD, 1},          // overlong '/'
        {"\xE0\x80\xAF", 0xFFFD, 1},      // overlong '/' in three bytes
        {"\xED\xA0\x80", 0xFFFD, 1},      // a UTF-16 surrogate
        {"\xF4\x90\x80\x80", 0xFFFD, 1},  // past U+10FFFF
        {"\xE2\x82", 0xFFFD, 1},          // cut short
        {"\x80", 0xFFFD, 1},              // a continuation byte alone
    };
    // A malformed sequence uses up one byte, not its whole length: after the cut "\xE2\x82" pos is
    // 1, so a further call would start at 0x82.
    for (const Case& c : cases) {
        std::size_t pos = 0;
        EXPECT_EQ(cp1252::NextCodePoint(c.text, pos), c.first) << testing::PrintToString(c.text);
        EXPECT_EQ(pos, c.consumed) << testing::PrintToString(c.text);
    }
}

TEST(Hex, TakesExactlyTwoDigits) {
    EXPECT_EQ(HexByte("00"), 0x00);
    EXPECT_EQ(HexByte("7f"), 0x7F);
    EXPECT_EQ(HexByte("C0"), 0xC0);
    // Signs, a leading blank and a 0x prefix are refused, though strtol in base 16 would accept
    // them.
    for (const char* bad : {"", "7", "7g", "-1", "+1", "0x", "100", " 1"}) EXPECT_FALSE(HexByte(bad)) << bad;
}

}  // namespace
}  // namespace quorvel
