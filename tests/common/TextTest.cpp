/*
 * Checks the helpers that decode, write and cut UTF-8, convert Windows-1252, pick out a URI
 * scheme, read a hex byte, fill in sentence templates and drop line breaks. Nearly all the tests
 * walk a table of inputs and expected results with one loop, so a new case is a new row. The tests
 * share no state and can run in any order. Where a helper has an inverse, the two are run one
 * after the other, so that a change to one alone shows up.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/Compose.h"
#include "common/Cp1252.h"
#include "common/Hex.h"
#include "common/OneLine.h"
#include "common/UriScheme.h"
#include "common/Utf8.h"

namespace quorvel {
namespace {

TEST(Utf8, NextCodePointTakesOnlyWellFormedUtf8) {
    struct Case {
        std::string text;
        char32_t first;
        std::size_t consumed;
    };
    // A NUL has to be built with std::string(1, '\0'), since the literal "\0" would convert to an
    // empty string.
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
    for (const Case& c : cases) {
        std::size_t pos = 0;
        // The decoder moves pos itself. Malformed input gives U+FFFD and moves one byte, so a loop
        // over damaged text still advances: for the cut short E2 82, pos becomes 1 and 82 is read
        // next on its own.
        EXPECT_EQ(utf8::NextCodePoint(c.text, pos), c.first) << testing::PrintToString(c.text);
        EXPECT_EQ(pos, c.consumed) << testing::PrintToString(c.text);
    }
}

// Each length of the encoding, at both of its ends, written and read back.
TEST(Utf8, EveryLengthOfSequenceIsWrittenAsItIsRead) {
    // U+FFFD is a real character here as well as the mark of a failure. Only the position tells
    // them apart: three bytes consumed for the character, one for a failure.
    const std::pair<char32_t, std::string> cases[] = {
        {0x00, std::string(1, '\0')},
        {0x7F, "\x7F"},
        {0x80, "\xC2\x80"},
        {0x7FF, "\xDF\xBF"},
        {0x800, "\xE0\xA0\x80"},
        {0xFFFD, "\xEF\xBF\xBD"},
        {0x10000, "\xF0\x90\x80\x80"},
        {0x10FFFF, "\xF4\x8F\xBF\xBF"},
    };
    for (const auto& [codePoint, bytes] : cases) {
        // The leading x shows that the bytes are appended, not written over the string, and that
        // reading can start at a position other than 0.
        std::string out = "x";
        utf8::AppendCodePoint(codePoint, out);
        EXPECT_EQ(out, "x" + bytes) << std::hex << static_cast<unsigned long>(codePoint);
        std::size_t pos = 1;
        EXPECT_EQ(utf8::NextCodePoint(out, pos), codePoint);
        EXPECT_EQ(pos, out.size());
    }
}

// Every byte has a character and comes back from it, the five that Windows-1252 leaves
// undefined included.
TEST(Utf8, ACutFallsBeforeTheCharacterItWouldSplit) {
    // Characters start at bytes 0, 1, 3 and 6, and the text ends at 10. A limit of 5 falls inside
    // the euro sign, so the cut moves back to 3; a limit past the end gives the whole text.
    const std::string text = "a\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80";  // a, é, €, 😀: 1 + 2 + 3 + 4 bytes
    const std::pair<std::size_t, std::string_view> cases[] = {
        {0, ""},
        {1, "a"},
        {2, "a"},
        {3, "a\xc3\xa9"},
        {5, "a\xc3\xa9"},
        {6, "a\xc3\xa9\xe2\x82\xac"},
        {9, "a\xc3\xa9\xe2\x82\xac"},
        {10, text},
        {99, text},
    };
    for (const auto& [bytes, cut] : cases) EXPECT_EQ(utf8::CutAtCharacter(text, bytes), cut) << bytes;
}

TEST(Cp1252, EveryByteRoundTripsThroughUtf8) {
    std::string all;
    for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
    const std::string text = cp1252::ToUtf8(all);
    // A character that Windows-1252 lacks becomes a decimal reference: U+2603 is 9731, hence
    // &#9731; below.
    EXPECT_EQ(cp1252::FromUtf8WithReferences(text), all);
    EXPECT_EQ(cp1252::ToUtf8("\x80\x81\x9F\xA0\xE9\xFF"), "\u20AC\u0081\u0178\u00A0\u00E9\u00FF");
    EXPECT_EQ(cp1252::FromUtf8WithReferences("\u20AC \u2603"), "\x80 &#9731;");
}

// A scheme starts with a letter and goes on with letters, digits, plus, hyphen or dot; otherwise
// the result is empty. A host with a port looks just like one, so localhost:8080 gives localhost
// and callers must allow for that.
TEST(UriScheme, IsTheLowerCasedNameBeforeTheFirstColon) {
    const std::pair<const char*, const char*> cases[] = {
        {"HTTP://a.example/", "http"},
        {"a:b.html", "a"},
        {"mailto:x@a.example", "mailto"},
        {"a+b-c.d:x", "a+b-c.d"},
        {"localhost:8080", "localhost"},
        {"", ""},
        {"/tmp/x:y", ""},
        {"1a:b", ""},
        {"a_b:x", ""},
        {"www.a.example", ""},
        {"-a:b", ""},
    };
    for (const auto& [text, scheme] : cases) EXPECT_EQ(UriScheme(text), scheme) << text;
}

TEST(Hex, TakesExactlyTwoDigits) {
    EXPECT_EQ(HexByte("00"), 0x00);
    EXPECT_EQ(HexByte("7f"), 0x7F);
    EXPECT_EQ(HexByte("C0"), 0xC0);
    // strtol would take the sign, the leading space or the digit before a bad character; here both
    // characters must be hex digits and nothing may follow.
    for (const char* bad : {"", "7", "7g", "-1", "+1", "0x", "100", " 1"}) EXPECT_FALSE(HexByte(bad)) << bad;
}

TEST(Compose, PutsEachValueInItsPlaceWhereverTheSentenceHasIt) {
    struct Case {
        const char* format;
        // The array behind the list lives as long as the table, because the rows are
        // brace-initialised in place. Copying a Case would copy only a view of it.
        std::initializer_list<std::string_view> values;
        const char* composed;
    };
    const Case cases[] = {
        {"Download of %1 failed: %2", {"a.zip", "no space"}, "Download of a.zip failed: no space"},
        {"%2 : %1", {"one", "two"}, "two : one"},                     // a translation may turn them round
        {"%1 and %1", {"x"}, "x and x"},                              // a place used twice
        {"Downloading %1: %2%%", {"f", "50"}, "Downloading f: 50%"},  // %% is a percent sign
        {"%1", {"50%2 %%"}, "50%2 %%"},                               // a value is never read again
        {"100% %3 %a %", {"x"}, "100% %3 %a %"},                      // anything else stays as it is
    };
    for (const Case& c : cases) EXPECT_EQ(Compose(c.format, c.values), c.composed) << c.format;
}

TEST(OneLine, LineBreaksLeaveAnAddressAndNothingElseDoes) {
    // A break is removed without a space in its place, so an address wrapped over two lines joins
    // up again. The ellipsis E2 80 A6 shares two bytes with the separators E2 80 A8 and E2 80 A9,
    // so all three must be compared. The literals are split because b and c would be read as
    // further hex digits of the escape.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"http://a.example/page2.html\r\nsecond line\n", "http://a.example/page2.htmlsecond line"},
        {"\n\r\n", ""},
        {"a\xe2\x80\xa8"
         "b\xe2\x80\xa9"
         "c",
         "abc"},                                                       // Unicode line and paragraph separators
        {"caf\xc3\xa9 \t\xe2\x80\xa6", "caf\xc3\xa9 \t\xe2\x80\xa6"},  // other characters stay, tabs and spaces too
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(WithoutLineBreaks(text), expected) << text;
}

}  // namespace
}  // namespace quorvel
