/*
 * Runs the built quorvel-directory program as a child process and checks what pack, unpack, check,
 * scramble and unscramble print, return and leave on disk. Tests that need files build them in a
 * TempDir, start the tool through RunTool and compare the exit code and the two output streams it
 * collected. pack turns one text source into the pair Links1.dat and Links2.dat, and check accepts
 * either form, so the result of one run is often the input of the next. Tests of a failing pack
 * also read the files afterwards, because a directory that was already there has to survive it.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "ToolRun.h"
#include "support/TempDir.h"

namespace quorvel {
namespace {

using test::RunTool;
using test::ToolRun;

// One category line and one site line, with the address before the bar and the title after it. The
// tool counts both lines as entries.
constexpr const char* kSource = "[News]\n  https://www.bbc.co.uk/news | BBC News\n";

// The target is two levels deep and neither level exists beforehand, so pack has to create the
// parent folder as well.
TEST(DirectoryTool, PackMakesAMissingFolderAndCheckLoadsIt) {
    test::TempDir dir;
    const std::string source = dir.Write("directory.txt", kSource);
    const std::string target = dir.path() + "new/app";
    ToolRun run = RunTool({"pack", source, target});
    // An assertion, not an expectation: with no packed folder, the check below could only report
    // the same failure again.
    ASSERT_EQ(run.exitCode, 0) << run.err;
    run = RunTool({"check", target});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // The category is an entry of its own, so 1 category and 1 site make 2 entries.
    EXPECT_EQ(run.out, "2 entries: 1 categories, 1 sites\n");
    // Nothing but the two files: no temporary file is left behind.
    int files = 0;
    // The iterator leaves out the dot and dot-dot entries, so the count is of real files alone.
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(target)) ++files;
    EXPECT_EQ(files, 2);
}

// Five ways to fail, at different steps: the source does not exist, the source is a folder, the
// target cannot be created, the target cannot be written, and the packed directory is not there.
TEST(DirectoryTool, EveryErrorNamesTheFileAndTheReason) {
    test::TempDir dir;
    const std::string source = dir.Write("directory.txt", kSource);
    // A regular file used as a parent folder below, which makes creating the sub folder fail
    // whoever runs the test.
    const std::string notAFolder = dir.Write("file", "x");
    const std::string readOnly = dir.path() + "ro/";
    dir.Write("ro/Links1.dat", "old");
    // The old content is written before this call, since mode 0444 takes the write permission
    // away.
    ASSERT_EQ(chmod((readOnly + "Links1.dat").c_str(), 0444), 0);
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // The cases share one folder and run in order. The first two name out as their target and must
    // fail without writing there, because the unpack case expects to find no Links1.dat in it.
    const Case cases[] = {
        {{"pack", dir.path() + "missing.txt", dir.path() + "out"}, "File not found: " + dir.path() + "missing.txt"},
        {{"pack", dir.path(), dir.path() + "out"}, dir.path() + ": not a regular file"},
        {{"pack", source, notAFolder + "/sub"}, "cannot create the folder " + notAFolder + "/sub: "},
        {{"pack", source, readOnly}, "cannot write " + readOnly + "Links1.dat: the file is read-only"},
        {{"unpack", dir.path() + "out"}, "53 : File not found: " + dir.path() + "out/Links1.dat"},
    };
    for (const Case& c : cases) {
        const ToolRun run = RunTool(c.args);
        EXPECT_EQ(run.exitCode, 1) << c.message;
        // A search rather than an equality: the message about creating a folder goes on with a
        // reason that the case does not spell out.
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
    EXPECT_EQ(dir.Read("ro/Links1.dat"), "old");
}

TEST(DirectoryTool, AFifoOrADeviceInPlaceOfADirectoryFileIsALoadError) {
    test::TempDir dir;
    ASSERT_EQ(mkfifo((dir.path() + "Links1.dat").c_str(), 0600), 0);
    // The device never reports an end of file, so a loader that read it whole would never finish.
    ASSERT_EQ(symlink("/dev/zero", (dir.path() + "Links2.dat").c_str()), 0);
    // A blocking open would hang here until the deadline of RunTool.
    ToolRun run = RunTool({"check", dir.path()});
    EXPECT_EQ(run.exitCode, 1);
    // Both files are unusable here, and the error expected is the one for Links1.dat.
    EXPECT_NE(run.err.find("QVL: TreeLoad Error: 75 : Path/File access error: " + dir.path() +
                           "Links1.dat: not a regular file"),
              std::string::npos)
        << run.err;

    // The FIFO has to go before the write, as an ordinary open for writing waits for a reader.
    // With an empty regular file in its place, loading gets as far as Links2.dat.
    ASSERT_EQ(unlink((dir.path() + "Links1.dat").c_str()), 0);
    dir.Write("Links1.dat", "");
    run = RunTool({"unpack", dir.path()});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("75 : Path/File access error: " + dir.path() + "Links2.dat: not a regular file"),
              std::string::npos)
        << run.err;
}

TEST(DirectoryTool, APackThatCannotWriteLinks2LeavesTheOldPairInStep) {
    test::TempDir dir;
    const std::string source = dir.Write("directory.txt", kSource);
    // An installed directory of two entries, whose Links2.dat cannot be replaced.
    dir.Write("app/Links1.dat", "old one\r\nold two\r\n");
    dir.Write("app/Links2.dat", "old title one\r\nold title two\r\n");
    // Only the second file is protected. Links1.dat could be replaced, so the tool must find the
    // obstacle before that or put the old file back.
    ASSERT_EQ(chmod((dir.path() + "app/Links2.dat").c_str(), 0444), 0);
    ToolRun run = RunTool({"pack", source, dir.path() + "app"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("Links2.dat: the file is read-only"), std::string::npos) << run.err;
    // A new Links1.dat beside the old Links2.dat would load with other sites' titles.
    EXPECT_EQ(dir.Read("app/Links1.dat"), "old one\r\nold two\r\n");
    EXPECT_EQ(dir.Read("app/Links2.dat"), "old title one\r\nold title two\r\n");

    // Into a folder that had no Links1.dat, the failed pack leaves none behind.
    dir.Write("bare/Links2.dat", "old title\r\n");
    // The same obstacle, but with no earlier Links1.dat whose content could be restored.
    ASSERT_EQ(chmod((dir.path() + "bare/Links2.dat").c_str(), 0444), 0);
    run = RunTool({"pack", source, dir.path() + "bare"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "bare/Links1.dat"));
}

TEST(DirectoryTool, ScrambleRefusesALineWhoseScrambledFormWouldBreakInTwo) {
    // A tab in first place moves up by one to a line feed: written out, that line would become
    // two and put every later line of the file out of step with its partner.
    ToolRun run = RunTool({"scramble"}, "ok\r\n\tTabbed title\r\n");
    EXPECT_EQ(run.exitCode, 1);
    // Lines are counted from 1, and the refused one is the second of the input.
    EXPECT_NE(run.err.find("line 2: the scrambled text would contain a line break"), std::string::npos) << run.err;
    // The first and the last line feed are at the same place when the output holds exactly one.
    // Both searches give npos when it holds none, so this sets an upper limit only.
    EXPECT_EQ(run.out.find('\n'), run.out.rfind('\n')) << "only the first line may be written";

    // The same tab in third place is accepted and comes back unchanged from unscramble: its place
    // in the line decides, not the character.
    run = RunTool({"scramble"}, "ab\tc\r\n");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(RunTool({"unscramble"}, run.out).out, "ab\tc\r\n");
}

TEST(DirectoryTool, CheckWarnsAboutAddressesQuorvelCannotOpenWithoutFailing) {
    test::TempDir dir;
    const std::string source = dir.Write("directory.txt",
                                         "[Net]\n"
                                         "  https://ok.example/ | Fine\n"
                                         "  http://ok.example/a?b=c#d | Fine too\n"
                                         "  mailto:curator@example.org | Mail\n"
                                         "  file:///usr/share/doc/index.html | Local\n"
                                         "  ftp://files.example/ | Archive\n"
                                         "  gopher://hole.example/ | Hole\n"
                                         "  telnet://bbs.example/ | Board\n"
                                         "  http://spaced.example/a b | Spaced\n"
                                         "  http://ctl.example/\\x1B[2J | Escape\n"
                                         "  httpbin | No scheme\n");
    // The same entries are checked twice, first as source text and then as the packed pair, where
    // a warning can only give the entry number.
    for (const std::string& target : {source, dir.path() + "packed"}) {
        if (target != source) {
            ASSERT_EQ(RunTool({"pack", source, target}).exitCode, 0);
        }
        const ToolRun run = RunTool({"check", target});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        // The Net line is entry 1 and the ten addresses are entries 2 to 11.
        EXPECT_EQ(run.out, "11 entries: 1 categories, 10 sites\n");
        // Every line of this source is an entry: line n is entry n.
        const std::string where = target == source ? "line " : "entry ";
        auto warning = [&](int line, const std::string& rest) {
            return "quorvel-directory: warning: " + where + std::to_string(line) + " (Net / " + rest + "\n";
        };
        EXPECT_EQ(run.err,
                  warning(6, "Archive): Quorvel cannot open ftp: addresses. ftp://files.example/") +
                      warning(7, "Hole): Quorvel cannot open gopher: addresses. gopher://hole.example/") +
                      warning(8, "Board): Quorvel cannot open telnet: addresses. telnet://bbs.example/") +
                      warning(9, "Spaced): The address holds a space. http://spaced.example/a b") +
                      warning(10,
                              "Escape): The address holds a control character. "
                              "http://ctl.example/\\x1B[2J") +
                      warning(11, "No scheme): The address has no scheme, so Quorvel cannot open it. httpbin"));
    }
}

// Warnings leave the exit code at 0, as the test before this one shows, so only the empty error
// output proves that there were none.
TEST(DirectoryTool, TheShippedDirectoryHoldsOnlyAddressesQuorvelOpens) {
    const ToolRun run = RunTool({"check", QUORVEL_SOURCE_DIR "/data/directory.txt"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "");
}

}  // namespace
}  // namespace quorvel
