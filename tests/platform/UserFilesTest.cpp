#include <gtest/gtest.h>

#include <glib.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>

#include "platform/UserFiles.h"

#include <string>
#include <vector>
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

// The files of the user's folder, by name.
std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    return names;
}

// A disk that fills up during the copy: writes beyond a few bytes fail, as they do when the disk
// is full (the file size limit stands in for it; its signal is ignored, as a full disk sends none).
class FullDisk {
public:
    FullDisk() {
        getrlimit(RLIMIT_FSIZE, &saved_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved_;
        small.rlim_cur = 3;
        setrlimit(RLIMIT_FSIZE, &small);
    }
    ~FullDisk() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

private:
    rlimit saved_{};
    void (*previous_)(int) = nullptr;
};

// A copy cut short left a 0-byte page that every later start kept: a blank start page for good.
// Now a failed copy leaves nothing behind, says why, and the next start makes the page.
TEST(UserFiles, ACopyThatFailsLeavesNoPageAndTheNextStartMakesIt) {
    test::TempDir dir;
    dir.Write("app/home.htm", "the default page");
    const std::string user = dir.path() + "data/quorvel/";
    {
        const FullDisk full;
        const auto made = EnsureUserHomePage(dir.path() + "app/", user);
        ASSERT_FALSE(made.ok());
        EXPECT_EQ(made.error().number, 75);
        EXPECT_NE(made.error().description.find(user + "home.htm"), std::string::npos) << made.error().description;
    }
    EXPECT_TRUE(Names(user).empty());  // neither the page nor a temporary file

    ASSERT_TRUE(EnsureUserHomePage(dir.path() + "app/", user).ok());
    EXPECT_EQ(dir.Read("data/quorvel/home.htm"), "the default page");
}

// What such a copy left behind before is no page anyone made: it is made again.
TEST(UserFiles, AnEmptyPageIsMadeAgainFromTheDefault) {
    test::TempDir dir;
    dir.Write("app/home.htm", "the default page");
    dir.Write("data/home.htm", "");
    ASSERT_TRUE(EnsureUserHomePage(dir.path() + "app/", dir.path() + "data/").ok());
    EXPECT_EQ(dir.Read("data/home.htm"), "the default page");
}

}  // namespace
}  // namespace quorvel
