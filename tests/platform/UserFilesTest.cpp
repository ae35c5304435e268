/*
 * Runs EnsureUserHomePage on temporary folders: it copies home.htm from the application folder to
 * the user folder, which it creates if needed, and reports error 53 when there is nothing to copy.
 */
#include <gtest/gtest.h>

#include <glib.h>
#include <sys/stat.h>

#include "platform/UserFiles.h"
#include "support/TempDir.h"

namespace quorvel {
namespace {

TEST(UserFiles, TheFirstNeedCopiesTheDefaultPageAndLaterOnesLeaveTheUsersPageAlone) {
    test::TempDir dir;
    dir.Write("app/home.htm", "default");
    const std::string user = dir.path() + "data/quorvel/";
    ASSERT_TRUE(EnsureUserHomePage(dir.path() + "app/", user).ok());
    EXPECT_EQ(dir.Read("data/quorvel/home.htm"), "default");
    struct stat st {};
    ASSERT_EQ(::stat(user.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);  // the user's own folder

    // Both pages now differ from the first copy, so a second copy would show as "new default" in
    // place of "edited".
    dir.Write("data/quorvel/home.htm", "edited");
    dir.Write("app/home.htm", "new default");
    ASSERT_TRUE(EnsureUserHomePage(dir.path() + "app/", user).ok());
    EXPECT_EQ(dir.Read("data/quorvel/home.htm"), "edited");
}

TEST(UserFiles, AMissingDefaultIsReportedAndLeavesNoPage) {
    test::TempDir dir;
    // Nothing was written under app/, so the copy has no source.
    const auto made = EnsureUserHomePage(dir.path() + "app/", dir.path() + "data/");
    ASSERT_FALSE(made.ok());
    EXPECT_EQ(made.error().number, 53);
    EXPECT_FALSE(g_file_test((dir.path() + "data/home.htm").c_str(), G_FILE_TEST_EXISTS));
}

}  // namespace
}  // namespace quorvel
