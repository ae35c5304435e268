/*
 * Checks that EnsurePrivateFolder and EnsurePrivateFile leave only their owner with access. Both
 * make what is absent, take group and other bits from what exists, and answer error 75 for the
 * wrong kind of path. The fixture fixes the umask around each test, so the modes read back through
 * Mode come from the code under test and not from the caller's environment.
 */
#include "platform/PrivateFiles.h"

#include <gtest/gtest.h>

#include <glib.h>
#include <glib/gstdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "support/TempDir.h"

namespace quorvel {
namespace {

mode_t Mode(const std::string& path) {
    // lstat reads a link itself, and the mask 07777 keeps the set-id and sticky bits, so a
    // leftover special bit fails a comparison too.
    struct stat info {};
    EXPECT_EQ(lstat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

// A umask that would let others read what is made, as many systems have.
class PrivateFiles : public testing::Test {
protected:
    // The umask belongs to the whole process, so TearDown must put it back for later tests.
    void SetUp() override { saved_ = umask(022); }
    void TearDown() override { umask(saved_); }
    test::TempDir dir;

private:
    mode_t saved_ = 0;
};

TEST_F(PrivateFiles, FoldersAreMadeOrNarrowedToTheirOwner) {
    // Two levels are missing here, and the parent must come out as 0700 as well.
    const std::string made = dir.path() + "new/quorvel";
    ASSERT_TRUE(EnsurePrivateFolder(made).ok());
    EXPECT_EQ(Mode(dir.path() + "new"), 0700u);
    EXPECT_EQ(Mode(made), 0700u);

    struct Case {
        mode_t before, after;
    };
    for (Case c : {Case{0755, 0700}, Case{0777, 0700}, Case{0700, 0700}, Case{0500, 0500}}) {
        const std::string folder = dir.path() + "old" + std::to_string(c.before);
        ASSERT_EQ(g_mkdir(folder.c_str(), 0700), 0);
        // mkdir is subject to the umask, under which 0777 would become 0755; chmod sets the exact
        // mode.
        ASSERT_EQ(chmod(folder.c_str(), c.before), 0);
        EXPECT_TRUE(EnsurePrivateFolder(folder).ok()) << std::oct << c.before;
        EXPECT_EQ(Mode(folder), c.after) << std::oct << c.before;
        chmod(folder.c_str(), 0700);
    }

    const Status file = EnsurePrivateFolder(dir.Write("file", "x"));
    ASSERT_FALSE(file.ok());
    EXPECT_EQ(file.error().number, 75);
}

TEST_F(PrivateFiles, AFileIsMadeEmptyOrNarrowedAndItsContentKept) {
    const std::string made = dir.path() + "cookies.sqlite";
    ASSERT_TRUE(EnsurePrivateFile(made).ok());
    EXPECT_EQ(Mode(made), 0600u);
    EXPECT_EQ(dir.Read("cookies.sqlite"), "");

    struct Case {
        mode_t before, after;
    };
    // Bits are only removed: 0444 becomes 0400, without gaining owner write.
    for (Case c : {Case{0644, 0600}, Case{0666, 0600}, Case{0600, 0600}, Case{0444, 0400}}) {
        const std::string name = "old" + std::to_string(c.before);
        const std::string file = dir.Write(name, "cookies");
        ASSERT_EQ(chmod(file.c_str(), c.before), 0);
        EXPECT_TRUE(EnsurePrivateFile(file).ok()) << std::oct << c.before;
        EXPECT_EQ(Mode(file), c.after) << std::oct << c.before;
        EXPECT_EQ(dir.Read(name), "cookies");
    }
}

TEST_F(PrivateFiles, AnythingButARegularFileIsLeftAlone) {
    const std::string target = dir.Write("elsewhere", "data");
    ASSERT_EQ(chmod(target.c_str(), 0644), 0);
    const std::string link = dir.path() + "link";
    ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
    const std::string fifo = dir.path() + "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);  // would block an ordinary open
    for (const std::string& path : {link, fifo, dir.path()}) {
        const Status status = EnsurePrivateFile(path);
        ASSERT_FALSE(status.ok()) << path;
        EXPECT_EQ(status.error().number, 75);
        EXPECT_NE(status.error().description.find(path), std::string::npos) << status.error().description;
    }
    // Following the link would have narrowed its target to 0600.
    EXPECT_EQ(Mode(target), 0644u);
    EXPECT_EQ(Mode(fifo), 0644u);
}

}  // namespace
}  // namespace quorvel
