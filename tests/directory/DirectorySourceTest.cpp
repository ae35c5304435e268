#include <gtest/gtest.h>

#include "directory/DirectoryLoader.h"
#include "directory/DirectorySource.h"
#include "directory/Scramble.h"

namespace quorvel {
namespace {

TEST(DirectorySource, PacksCategoriesSitesAndMarks) {
    const char* source =
        "# comment\n"
        "\n"
        "[News & Weather]\n"
        "  https://www.bbc.co.uk/news | BBC News\n"
        "  https://en.wikipedia.org/ | *P:Wikipedia | the free encyclopedia\n"
        "[Caf\xC3\xA9 \\] corner] | kept\n";
    auto packed = PackSource(source);
    ASSERT_TRUE(packed.ok()) << packed.error().text();
    LineReader one(packed.value().links1), two(packed.value().links2);
    const std::pair<std::string, std::string> expected[] = {
        {"News & Weather", ""},
        {"https://www.bbc.co.uk/news", "BBC News"},
        {"https://en.wikipedia.org/", "*P:Wikipedia | the free encyclopedia"},
        {"Caf\xE9 ] corner", "kept"},
    };
    for (const auto& [line1, line2] : expected) {
        ASSERT_FALSE(one.AtEnd());
        EXPECT_EQ(Decrypt(one.Next()).value(), line1);
        EXPECT_EQ(Decrypt(two.Next()).value(), line2);
    }
    EXPECT_TRUE(one.AtEnd());
    EXPECT_EQ(packed.value().links1.substr(packed.value().links1.size() - 2), "\r\n");
}

TEST(DirectorySource, RefusesBadLinesWithTheirNumber) {
    const std::pair<const char*, const char*> cases[] = {
        {"[A]\nno separator here\n", "line 2"},
        {"[A]\nhttp://x | \xE4\xB8\xAD\n", "line 2"},  // a CJK character has no Windows-1252 byte
        {"[A\n", "line 1"},                            // unclosed category
        {"[A]\nwww.x.org | X\n", "line 2"},            // not a site prefix
        {"[A]\n%frobnicate\n", "line 2"},
        {"[A]\n[http://x]\n", "line 2"},                   // would load as a site
        {"[A]\nhttp://x | \\xFF\\xFF\\xFF\n", "line 2"},   // 0xFF shifted past 255
        {"[\\x09]\n", "line 1"},                           // tab at position 1 scrambles into a line feed
        {"%endings LF\n[A]\n[B\\x0D]\n", "line 3"},        // a CR at the end of a line is its ending
        {"%final-newline no\n[A]\n[B\\x0D]\n", "line 3"},  // ... also at the end of the file
        {"%final-cr Links1.dat\n", "line 1"},
        {"[A]\n[B\xC0\xAF]\n", "line 2"},  // an overlong '/' is no character
        {"[A]\nhttp://x | \xED\xA0\x80\n",
         "line 2"},  // nor is a surrogate                    // a lone CR would make a line of its own
    };
    for (const auto& [text, where] : cases) {
        auto packed = PackSource(text);
        ASSERT_FALSE(packed.ok()) << text;
        EXPECT_NE(packed.error().description.find(where), std::string::npos) << packed.error().description;
    }
}

// The loader refuses such lines; the curator hears it when packing, with the line.
TEST(DirectorySource, RefusesALineTheLoaderWouldRefuse) {
    const std::string longest(kMaxDirectoryLine, 'a');
    const std::string tooLong(kMaxDirectoryLine + 1, 'a');
    const std::pair<std::string, bool> cases[] = {
        {"[" + longest + "]\nhttp://a | " + longest + "\n", true},
        {"[A] | " + tooLong + "\n", true},  // a category's companion line is never shown
        {"[A]\n[" + tooLong + "]\n", false},
        {"[A]\nhttp://a | " + tooLong + "\n", false},
        {"[A]\nhttp://" + tooLong + " | A\n", false},
    };
    for (const auto& [source, packs] : cases) {
        auto packed = PackSource(source);
        ASSERT_EQ(packed.ok(), packs) << source.substr(0, 20);
        if (!packs) {
            EXPECT_EQ(packed.error().description.substr(0, 7), "line 2:") << packed.error().description;
        }
    }
}

TEST(DirectorySource, UnpackThenPackGivesTheSameBytes) {
    const char* sources[] = {
        "[A]\nhttp://a | A\n[B]\n[C] | companion\nftp://x\\|y | T \\\\ \\x01\n",
        "%endings LF\n[A]\nhttp://a | A\n",
        "%final-newline no\n[A]\nhttp://a | A\n%links2-extra | surplus\n",
        "http://before | a site first still packs\n[A]\n",
        "[B\\x0D]\n",  // a CR at the end of a line stays apart from the CR LF after it
    };
    for (const char* source : sources) {
        auto packed = PackSource(source);
        ASSERT_TRUE(packed.ok()) << source << packed.error().text();
        auto unpacked = UnpackToSource(packed.value().links1, packed.value().links2);
        ASSERT_TRUE(unpacked.ok()) << source;
        auto again = PackSource(unpacked.value());
        ASSERT_TRUE(again.ok()) << unpacked.value();
        EXPECT_EQ(again.value().links1, packed.value().links1) << unpacked.value();
        EXPECT_EQ(again.value().links2, packed.value().links2) << unpacked.value();
    }
}

// Files as they may stand on disk, with CRs that are not part of a line ending.
TEST(DirectorySource, FilesWithStrayCarriageReturnsRoundTripByteForByte) {
    const std::string a = Encrypt("A").value();
    const std::string x = Encrypt("x").value();
    // "A\r" scrambled at position 1, and a line whose scrambled form has a CR inside.
    const std::string crInside = Encrypt(std::string("ab") + static_cast<char>('\r' - 3) + "d").value();
    ASSERT_EQ(crInside[2], '\r');
    struct Case {
        const char* name;
        std::string links1;
        std::string links2;
    };
    const Case cases[] = {
        {"CR inside a line, CR LF", crInside + "\r\n", x + "\r\n"},
        {"CR inside a line, LF", crInside + "\n" + a + "\n", x + "\n\r\x01\n"},
        {"Links2.dat holding only a CR", a, "\r"},
        {"a lone CR after a last line with its ending", a + "\r\n", x + "\r\n\r"},
        {"both end in a lone CR", a + "\r", x + "\r"},
        {"a CR at the end of a line before CR LF", a + "\r\r\n", x + "\r\r\n"},
    };
    for (const Case& c : cases) {
        auto unpacked = UnpackToSource(c.links1, c.links2);
        ASSERT_TRUE(unpacked.ok()) << c.name << ": " << unpacked.error().text();
        auto packed = PackSource(unpacked.value());
        ASSERT_TRUE(packed.ok()) << c.name << ": " << packed.error().text() << "\n" << unpacked.value();
        EXPECT_EQ(packed.value().links1, c.links1) << c.name << "\n" << unpacked.value();
        EXPECT_EQ(packed.value().links2, c.links2) << c.name << "\n" << unpacked.value();
    }
}

TEST(DirectorySource, ReplacingAddressesChangesThemAndNoOtherByte) {
    const std::string source =
        "\xEF\xBB\xBF# moved sites\r\n"
        "%endings LF\r\n"
        "[News] | http://old.test/ stays in a category's line\r\n"
        "\thttp://old.test/ | Old | with a bar\r\n"
        "  http://bar.test/a\\|b | Escaped bar\r\n"
        "http://keep.test/ | http://old.test/ in a title stays\r\n"
        "  http://old.test/ | Old again\n"
        "# http://old.test/ | a comment stays\n";
    const std::map<std::string, std::string> moved = {
        {"http://old.test/", "https://new.test/caf\xC3\xA9"},
        {"http://bar.test/a|b", "https://bar.test/a|b\\c"},
        {"http://absent.test/", "https://never.test/"},
    };
    std::size_t count = 0;
    auto replaced = ReplaceSiteAddresses(source, moved, &count);
    ASSERT_TRUE(replaced.ok()) << replaced.error().text();
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(replaced.value(),
              "\xEF\xBB\xBF# moved sites\r\n"
              "%endings LF\r\n"
              "[News] | http://old.test/ stays in a category's line\r\n"
              "\thttps://new.test/caf\xC3\xA9 | Old | with a bar\r\n"
              "  https://bar.test/a\\|b\\\\c | Escaped bar\r\n"
              "http://keep.test/ | http://old.test/ in a title stays\r\n"
              "  https://new.test/caf\xC3\xA9 | Old again\n"
              "# http://old.test/ | a comment stays\n");
    // What it packs to holds the new addresses.
    const auto packed = PackSource(replaced.value());
    ASSERT_TRUE(packed.ok());
    LineReader one(packed.value().links1);
    one.Next();
    EXPECT_EQ(Decrypt(one.Next()).value(), "https://new.test/caf\xE9");
    EXPECT_EQ(Decrypt(one.Next()).value(), "https://bar.test/a|b\\c");
}

TEST(DirectorySource, ReplacingRefusesAnAddressTheDirectoryCannotHold) {
    const std::string source = "[A]\nhttp://old.test/ | Old\n";
    const std::pair<std::string, std::string> cases[] = {
        {"https://new.test/\xE4\xB8\xAD", "line 2"},  // no Windows-1252 byte for it
        {"www.new.test", "line 2"},                   // would no longer be a site
        {"https://new.test/" + std::string(kMaxDirectoryLine, 'a'), "line 2"},
    };
    for (const auto& [address, where] : cases) {
        auto replaced = ReplaceSiteAddresses(source, {{"http://old.test/", address}});
        ASSERT_FALSE(replaced.ok()) << address.substr(0, 30);
        EXPECT_NE(replaced.error().description.find(where), std::string::npos) << replaced.error().description;
    }
    EXPECT_FALSE(ReplaceSiteAddresses("[A]\nnot a site\n", {}).ok());
}

}  // namespace
}  // namespace quorvel
