// Reading and replacing the program's files whatever stands at their path.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "common/ErrorCodes.h"
#include "common/RegularFile.h"
#include "platform/AtomicFile.h"
#include "support/TempDir.h"

namespace quorvel {
namespace {

// Follows symbolic links, and masks off the file type so that only permission and special bits are
// compared. A failed stat is recorded without ending the test, and the zeroed struct then gives 0.
mode_t ModeOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

// Counts direct entries, hidden ones included but not "." and "..", so a temporary file left
// behind by a write raises the number.
int EntriesIn(const std::string& folder) {
    int n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder)) ++n;
    return n;
}

TEST(ReadRegularFile, ReadsFilesAndRefusesWhatIsNoFileWithoutBlocking) {
    test::TempDir dir;
    // The explicit length keeps the zero byte and what follows it; built from the literal alone,
    // the string would end after "x".
    const std::string file = dir.Write("a.dat", std::string("x\0y", 3));
    auto read = ReadRegularFile(file);
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read.value(), std::string("x\0y", 3));
    ASSERT_EQ(symlink(file.c_str(), (dir.path() + "link.dat").c_str()), 0);
    EXPECT_TRUE(ReadRegularFile(dir.path() + "link.dat").ok());

    // Nobody writes to this pipe, so a plain blocking open for reading would hang the test here
    // instead of failing it.
    const std::string fifo = dir.path() + "fifo.dat";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // A link to a device that never ends: the type has to be judged on what the link leads to,
    // before reading.
    ASSERT_EQ(symlink("/dev/zero", (dir.path() + "zero.dat").c_str()), 0);
    std::filesystem::create_directories(dir.path() + "folder.dat");
    struct Case {
        std::string path;
        int number;
        std::string reason;
    };
    // A path that goes on below a regular file counts as not found, like a missing one. /dev/null
    // is refused although it could be opened and read, because the type decides and not whether
    // reading works.
    const Case cases[] = {
        {dir.path() + "missing.dat", errors::kFileNotFound, "File not found: " + dir.path() + "missing.dat"},
        {file + "/below", errors::kFileNotFound, "File not found"},
        {fifo, errors::kFileAccess, fifo + ": not a regular file"},
        {dir.path() + "zero.dat", errors::kFileAccess, "zero.dat: not a regular file"},
        {"/dev/null", errors::kFileAccess, "not a regular file"},
        {dir.path() + "folder.dat", errors::kFileAccess, "not a regular file"},
    };
    for (const Case& c : cases) {
        auto failed = ReadRegularFile(c.path);
        ASSERT_FALSE(failed.ok()) << c.path;
        EXPECT_EQ(failed.error().number, c.number) << c.path;
        EXPECT_NE(failed.error().description.find(c.reason), std::string::npos) << failed.error().description;
    }

    // The limit holds for a file larger than it, and exactly the limit is still read.
    EXPECT_TRUE(ReadRegularFile(dir.Write("four.dat", "1234"), 4).ok());
    auto big = ReadRegularFile(dir.Write("five.dat", "12345"), 4);
    ASSERT_FALSE(big.ok());
    EXPECT_EQ(big.error().number, errors::kFileAccess);
    EXPECT_NE(big.error().description.find("larger than 4 bytes"), std::string::npos);

    // Its start can still be read, and says whether that was all of it.
    bool whole = true;
    // The flag starts as true and must come back false, and the shorter file then has to turn it
    // true again, so a call that left it alone would fail one of the two.
    auto start = ReadStartOfRegularFile(dir.path() + "five.dat", 4, whole);
    ASSERT_TRUE(start.ok());
    EXPECT_EQ(start.value(), "1234");
    EXPECT_FALSE(whole);
    start = ReadStartOfRegularFile(dir.path() + "four.dat", 4, whole);
    ASSERT_TRUE(start.ok());
    EXPECT_EQ(start.value(), "1234");
    EXPECT_TRUE(whole);
    EXPECT_FALSE(ReadStartOfRegularFile(fifo, 4, whole).ok());

    // Appended to what a buffer holds, which a failure leaves as it was; a file that holds more
    // than its size says (as /proc's do) is read whole.
    ByteBuffer buffer;
    // Seven characters here and three from the file make the ten compared below; the length is
    // given because of the zero byte. The same ten are expected again after two different
    // failures, a wrong file type and a file over the limit.
    buffer.Append("before|");
    ASSERT_TRUE(AppendRegularFile(file, buffer).ok());
    EXPECT_EQ(buffer.view(), std::string("before|x\0y", 10));
    EXPECT_EQ(AppendRegularFile(fifo, buffer).error().number, errors::kFileAccess);
    EXPECT_EQ(AppendRegularFile(dir.path() + "five.dat", buffer, 4).error().number, errors::kFileAccess);
    EXPECT_EQ(buffer.view(), std::string("before|x\0y", 10));
    // The kernel reports a size of 0 for this file, so a reader that trusted the size would return
    // nothing.
    auto status = ReadRegularFile("/proc/self/cmdline");
    ASSERT_TRUE(status.ok());
    EXPECT_GT(status.value().size(), 0u);
    ByteBuffer grown;
    ASSERT_TRUE(AppendRegularFile("/proc/self/cmdline", grown).ok());
    EXPECT_EQ(grown.view(), status.value());
}

TEST(ReplaceFileAtomically, KeepsPermissionsAndLeavesOnlyTheNewFile) {
    test::TempDir dir;
    const std::string path = dir.Write("home.htm", "old");
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    ASSERT_TRUE(ReplaceFileAtomically(path, "new").ok());
    EXPECT_EQ(dir.Read("home.htm"), "new");
    // A newly made file would get its mode from its creation, so 0640 shows that the old file's
    // mode was carried over.
    EXPECT_EQ(ModeOf(path), 0640u);

    ASSERT_TRUE(ReplaceFileAtomically(dir.path() + "fresh.ini", "made").ok());
    EXPECT_EQ(dir.Read("fresh.ini"), "made");
    // Just home.htm and fresh.ini; a third entry would be a leftover of the writing.
    EXPECT_EQ(EntriesIn(dir.path()), 2);
}

TEST(ReplaceFileAtomically, RefusesAReadOnlyFileAndSaysSo) {
    test::TempDir dir;
    const std::string path = dir.Write("home.htm", "old");
    // Replacing a file by renaming needs write permission on the folder, not on the file, so mode
    // 0444 stops nothing unless the code checks it.
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    struct stat before {};
    ASSERT_EQ(stat(path.c_str(), &before), 0);

    const Status failed = ReplaceFileAtomically(path, "new");
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error().number, errors::kFileAccess);
    EXPECT_EQ(failed.error().description, "cannot write " + path + ": the file is read-only");
    struct stat after {};
    ASSERT_EQ(stat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);  // the same file, not a replaced one
    EXPECT_EQ(dir.Read("home.htm"), "old");
    EXPECT_EQ(EntriesIn(dir.path()), 1);
}

TEST(ReplaceFileAtomically, WritesThroughSymbolicLinksAndKeepsThem) {
    test::TempDir dir;
    const std::string real = dir.Write("data/home.htm", "old");
    ASSERT_EQ(chmod(real.c_str(), 0600), 0);
    // A relative link through a second link: both are resolved from the folder they stand in.
    ASSERT_EQ(symlink("data/home.htm", (dir.path() + "middle.htm").c_str()), 0);
    std::filesystem::create_directories(dir.path() + "app");
    const std::string link = dir.path() + "app/home.htm";
    // From app/ the link leads up to middle.htm, and from there to data/home.htm. Resolved from
    // the folder of the first link instead, the second step would look for app/data/home.htm,
    // which does not exist.
    ASSERT_EQ(symlink("../middle.htm", link.c_str()), 0);

    ASSERT_TRUE(ReplaceFileAtomically(link, "new").ok());
    // A rename onto the link's own path would turn the link into a regular file and leave the real
    // one with its old content.
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_TRUE(std::filesystem::is_symlink(dir.path() + "middle.htm"));
    EXPECT_EQ(dir.Read("data/home.htm"), "new");
    EXPECT_EQ(ModeOf(real), 0600u);
    // The real file's folder holds nothing else afterwards, so no temporary file stayed beside it.
    EXPECT_EQ(EntriesIn(dir.path() + "data"), 1);

    // A dangling link makes its target; a loop is an error that names the file.
    ASSERT_EQ(symlink("made.htm", (dir.path() + "dangling.htm").c_str()), 0);
    ASSERT_TRUE(ReplaceFileAtomically(dir.path() + "dangling.htm", "made").ok());
    EXPECT_EQ(dir.Read("made.htm"), "made");
    // The link names itself, so following it has to end in an error and not go on forever.
    ASSERT_EQ(symlink("loop.htm", (dir.path() + "loop.htm").c_str()), 0);
    const Status loop = ReplaceFileAtomically(dir.path() + "loop.htm", "x");
    ASSERT_FALSE(loop.ok());
    EXPECT_NE(loop.error().description.find(dir.path() + "loop.htm"), std::string::npos);
}

TEST(ReplaceFileAtomically, FailuresNameTheFileAndTheReasonAndKeepTheOldContent) {
    test::TempDir dir;
    // The entry inside keeps the folder from being empty, so it could not be quietly removed or
    // replaced either.
    std::filesystem::create_directories(dir.path() + "blocked/inside");
    const Status folder = ReplaceFileAtomically(dir.path() + "blocked", "x");
    ASSERT_FALSE(folder.ok());
    EXPECT_EQ(folder.error().description, "cannot write " + dir.path() + "blocked: not a regular file");

    const Status missing = ReplaceFileAtomically(dir.path() + "no/such/file", "x");
    ASSERT_FALSE(missing.ok());
    // Only the beginning of the path is asked for, which leaves open whether the message names the
    // file or the folder that is missing.
    EXPECT_NE(missing.error().description.find(dir.path() + "no"), std::string::npos);
    EXPECT_NE(missing.error().description.find("No such file or directory"), std::string::npos);
    // Still "blocked" alone: neither failure left a temporary file, and the missing folders were
    // not created.
    EXPECT_EQ(EntriesIn(dir.path()), 1);
}

}  // namespace
}  // namespace quorvel
