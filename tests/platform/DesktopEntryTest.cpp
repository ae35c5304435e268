#include <gtest/gtest.h>

#include "platform/AppFolder.h"
#include "platform/DesktopEntry.h"
#include "support/TempDir.h"

namespace quorvel {
namespace {

TEST(AppFolder, KeepsEverythingUpToTheLastSlash) {
    EXPECT_EQ(FolderOf("/opt/quorvel/quorvel"), "/opt/quorvel/");
    EXPECT_EQ(FolderOf("/a b/c/d/quorvel"), "/a b/c/d/");
    EXPECT_EQ(FolderOf("quorvel"), "./");
    const std::string folder = ApplicationFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '/');
}

TEST(DesktopEntry, QuotesExecArgumentsByTheDesktopEntryRules) {
    const std::pair<const char*, const char*> cases[] = {
        {"/opt/quorvel/quorvel", "/opt/quorvel/quorvel"},
        {"/home/a b/quorvel", "\"/home/a b/quorvel\""},
        {"/x/$HOME/q", "\"/x/\\\\$HOME/q\""},     // \$ inside quotes, then \\ for the key file
        {"/x/100%/q", "/x/100%%/q"},
        {"/x/it's/q", "\"/x/it's/q\""},
    };
    for (const auto& [argument, expected] : cases) EXPECT_EQ(QuoteExecArgument(argument), expected) << argument;
}

TEST(DesktopEntry, MakesAnEntryInTheGivenFolder) {
    test::TempDir dir;
    ASSERT_TRUE(MakeShortcut("/opt/q dir/quorvel", dir.path() + "desk", "Quorvel").ok());
    const std::string text = dir.Read("desk/Quorvel.desktop");
    EXPECT_NE(text.find("Name=Quorvel\n"), std::string::npos);
    EXPECT_NE(text.find("Exec=\"/opt/q dir/quorvel\"\n"), std::string::npos);
    EXPECT_EQ(ResolveShortcutFolder("/tmp/x"), "/tmp/x/");
}

}  // namespace
}  // namespace quorvel
