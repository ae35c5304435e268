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
        {"[A]\nhttp://x | \xE4\xB8\xAD\n", "line 2"},        // a CJK character has no Windows-1252 byte
        {"[A\n", "line 1"},                                    // unclosed category
        {"[A]\nwww.x.org | X\n", "line 2"},                    // not a site prefix
        {"[A]\n%frobnicate\n", "line 2"},
        {"[A]\n[http://x]\n", "line 2"},                       // would load as a site
        {"[A]\nhttp://x | \\xFF\\xFF\\xFF\n", "line 2"},       // 0xFF shifted past 255
        {"[\\x09]\n", "line 1"},                               // tab at position 1 scrambles into a line feed
    };
    for (const auto& [text, where] : cases) {
        auto packed = PackSource(text);
        ASSERT_FALSE(packed.ok()) << text;
        EXPECT_NE(packed.error().description.find(where), std::string::npos) << packed.error().description;
    }
}

TEST(DirectorySource, UnpackThenPackGivesTheSameBytes) {
    const char* sources[] = {
        "[A]\nhttp://a | A\n[B]\n[C] | companion\nftp://x\\|y | T \\\\ \\x01\n",
        "%endings LF\n[A]\nhttp://a | A\n",
        "%final-newline no\n[A]\nhttp://a | A\n%links2-extra | surplus\n",
        "http://before | a site first still packs\n[A]\n",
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

}  // namespace
}  // namespace quorvel
