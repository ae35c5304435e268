/*
 * Checks how one command-line argument and the caller's folder become an address to open, or
 * nothing when the argument is refused. The first test runs a table of arguments against a fixed
 * folder, so its results come from the text of the names. The second puts real files in a
 * temporary folder to show that an existing file wins over the scheme its name seems to carry.
 */
#include <gtest/gtest.h>

#include "app/CommandLineAddress.h"
#include "support/TempDir.h"

namespace quorvel {
namespace {

TEST(CommandLineAddress, TakesWebAndFileAddressesAndLocalPathsOnly) {
    struct Case {
        const char* argument;
        const char* expected;  // nullptr: refused
    };
    const Case cases[] = {
        {"https://example.org/a?b=1#c", "https://example.org/a?b=1#c"},  // as given, nothing lost
        {"HTTP://example.org/", "HTTP://example.org/"},
        {"file:///tmp/x.htm", "file:///tmp/x.htm"},
        {"page.htm", "file:///work/dir/page.htm"},               // relative to the caller
        {"../up/my page.htm", "file:///work/up/my%20page.htm"},  // resolved and escaped
        {"/abs/x#y.htm", "file:///abs/x%23y.htm"},               // '#' is part of the name
        {"javascript:alert(1)", nullptr},                        // never from outside
        {"mailto:a@example.org", nullptr},
        {"data:text/html,<b>x</b>", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        auto address = CommandLineAddress(c.argument, "/work/dir");
        if (c.expected) {
            ASSERT_TRUE(address.has_value()) << c.argument;
            EXPECT_EQ(*address, c.expected) << c.argument;
        } else {
            // value_or keeps the failure message printable, since the optional holds a value
            // exactly when this check fails.
            EXPECT_FALSE(address.has_value()) << c.argument << " gave " << address.value_or("");
        }
    }
}

TEST(CommandLineAddress, AnExistingFileOpensAsThatFileWhateverItsNameLooksLike) {
    test::TempDir cwd;
    cwd.Write("a:b.html", "<title>colon</title>");
    cwd.Write("mailto:me", "a file");
    // Read as an address, "a:b.html" would have the unknown scheme "a" and be refused; the file on
    // disk turns it into a path.
    EXPECT_EQ(CommandLineAddress("a:b.html", cwd.path()), "file://" + cwd.path() + "a:b.html");
    EXPECT_EQ(CommandLineAddress("mailto:me", cwd.path()), "file://" + cwd.path() + "mailto:me");
    // A name that is no file keeps its scheme's answer.
    EXPECT_EQ(CommandLineAddress("a:c.html", cwd.path()), std::nullopt);
    // No such file exists here, so the web scheme decides and the text comes back unchanged.
    EXPECT_EQ(CommandLineAddress("http:b.html", cwd.path()), "http:b.html");
}

}  // namespace
}  // namespace quorvel
