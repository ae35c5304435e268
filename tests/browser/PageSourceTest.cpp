#include "browser/PageSource.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorvel {
namespace {

TEST(PageSourceTest, BytesBecomeTextInTheCharacterSetTheyCameIn) {
    struct Case {
        std::string bytes, charset, text;
    };
    const std::vector<Case> cases = {
        {"<p>Gr\xc3\xbc\xc3\x9f"
         "e</p>",
         "", "<p>Grüße</p>"},
        {"<p>Gr\xc3\xbc\xc3\x9f"
         "e</p>",
         "UTF-8", "<p>Grüße</p>"},
        // what the server names wins, also over bytes that happen to be valid UTF-8
        {"caf\xe9", "iso-8859-1", "café"},
        {"\xc3\xa9", "ISO-8859-1", "Ã©"},
        {"\x80 5", "windows-1252", "€ 5"},
        // neither named nor UTF-8: read as Windows-1252, which takes every byte
        {"caf\xe9 \x80", "", "café €"},
        // a name no converter knows, and bytes that are not UTF-8
        {"caf\xe9", "x-unknown", "café"},
        {std::string("a\0b", 3), "", std::string("a\0b", 3)},
        {"", "", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(PageSourceText(c.bytes, c.charset), c.text) << c.charset << " " << c.bytes;
}

}  // namespace
}  // namespace quorvel
