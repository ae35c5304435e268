#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "platform/KeyFileSettings.h"
#include "support/TempDir.h"

namespace quorvel {
namespace {

TEST(KeyFileSettings, AbsentValuesReadAsTheCallersDefault) {
    test::TempDir dir;
    KeyFileSettings settings(dir.path());
    EXPECT_EQ(settings.GetSetting(kAppName, kSectionData, kKeyHP, "True"), "True");
    EXPECT_EQ(settings.GetSetting(kAppName, kSectionData, kKeyHPSet, "http://"), "http://");
}

TEST(KeyFileSettings, StoresStringsBySectionAndKeyInTheApplicationsFile) {
    test::TempDir dir;
    KeyFileSettings settings(dir.path());
    ASSERT_TRUE(settings.SaveSetting(kAppName, kSectionData, kKeyHP, "False").ok());
    ASSERT_TRUE(settings.SaveSetting(kAppName, kSectionRegistration, kKeyPath, "a=b;c\\d #e\n").ok());
    ASSERT_TRUE(settings.SaveSetting(kAppName, kSectionData, kKeyHWnd, "").ok());
    EXPECT_EQ(settings.FileFor(kAppName), dir.path() + "VADU/settings.ini");

    KeyFileSettings reopened(dir.path());
    EXPECT_EQ(reopened.GetSetting(kAppName, kSectionData, kKeyHP, "True"), "False");
    EXPECT_EQ(reopened.GetSetting(kAppName, kSectionRegistration, kKeyPath, ""), "a=b;c\\d #e\n");
    EXPECT_EQ(reopened.GetSetting(kAppName, kSectionData, kKeyHWnd, "x"), "");         // "" is a value, not absence
    EXPECT_EQ(reopened.GetSetting(kAppName, kSectionRegistration, kKeyHP, "d"), "d");  // sections are apart
}

TEST(KeyFileSettings, ABadLineLosesNoOtherSettingAndTheOldFileIsKept) {
    test::TempDir dir;
    const std::string damaged =
        "[Data]\nthis line has no equals sign\nHP=False\nHPSet=http://127.0.0.1:8911/c.html\n"
        "[broken\nLost=in no group\n[Registration]\nk\xff=bad name\nPath=p\n";
    dir.Write("VADU/settings.ini", damaged);
    KeyFileSettings settings(dir.path());
    EXPECT_EQ(settings.GetSetting(kAppName, kSectionData, kKeyHP, "True"), "False");
    ASSERT_TRUE(settings.SaveSetting(kAppName, kSectionRegistration, kKeyPath, "new").ok());

    KeyFileSettings reopened(dir.path());
    EXPECT_EQ(reopened.GetSetting(kAppName, kSectionData, kKeyHP, "True"), "False");
    EXPECT_EQ(reopened.GetSetting(kAppName, kSectionData, kKeyHPSet, ""), "http://127.0.0.1:8911/c.html");
    EXPECT_EQ(reopened.GetSetting(kAppName, kSectionRegistration, kKeyPath, ""), "new");
    EXPECT_EQ(reopened.GetSetting(kAppName, kSectionData, "Lost", "absent"), "absent");
    EXPECT_EQ(dir.Read("VADU/settings.ini.bak"), damaged);

    // A second repair keeps the first backup and adds another.
    dir.Write("VADU/settings.ini", "[Data]\nno equals\n");
    ASSERT_TRUE(settings.SaveSetting(kAppName, kSectionData, kKeyHP, "True").ok());
    EXPECT_EQ(dir.Read("VADU/settings.ini.bak"), damaged);
    EXPECT_EQ(dir.Read("VADU/settings.ini.bak2"), "[Data]\nno equals\n");
    // A clean file is written without a backup.
    ASSERT_TRUE(settings.SaveSetting(kAppName, kSectionData, kKeyHP, "False").ok());
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "VADU/settings.ini.bak3"));
}

// The program knows its groups and keys: keys after a header line that cannot be read stay in
// the group the header names, and with no readable name the program's own keys go to their group.
TEST(KeyFileSettings, KeysAfterADamagedHeaderStayInTheirGroup) {
    struct Case {
        const char* what;
        std::string text;
    };
    const Case cases[] = {
        {"closing bracket missing", "[Data\nHP=False\nHPSet=http://127.0.0.1:8911/c.html\n[Registration]\nPath=p\n"},
        {"opening bracket missing",
         "Data]\r\nHP=False\r\nHPSet=http://127.0.0.1:8911/c.html\r\n[Registration\r\nPath=p\r\n"},
        {"header garbled",
         "[Registration]\nPath=old\n[D\xe4ta\nHP=False\nOther=x\nHPSet=http://127.0.0.1:8911/c.html\n"
         "Regstration]\nPath=p\n"},
        {"no header at all", "HP=False\nHPSet=http://127.0.0.1:8911/c.html\nPath=p\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir dir;
        dir.Write("VADU/settings.ini", c.text);
        KeyFileSettings settings(dir.path());
        EXPECT_EQ(settings.GetSetting(kAppName, kSectionData, kKeyHP, "True"), "False");
        EXPECT_EQ(settings.GetSetting(kAppName, kSectionData, kKeyHPSet, ""), "http://127.0.0.1:8911/c.html");
        // What Home does at every start: the rewritten file keeps what could be read.
        ASSERT_TRUE(settings.SaveSetting(kAppName, kSectionData, kKeyHWnd, "42").ok());
        KeyFileSettings reopened(dir.path());
        EXPECT_EQ(reopened.GetSetting(kAppName, kSectionData, kKeyHP, "True"), "False");
        EXPECT_EQ(reopened.GetSetting(kAppName, kSectionData, kKeyHPSet, ""), "http://127.0.0.1:8911/c.html");
        EXPECT_EQ(reopened.GetSetting(kAppName, kSectionRegistration, kKeyPath, ""), "p");
        EXPECT_EQ(reopened.GetSetting(kAppName, kSectionData, kKeyHWnd, ""), "42");
        EXPECT_EQ(reopened.GetSetting(kAppName, kSectionData, "Other", "absent"), "absent");
        EXPECT_EQ(dir.Read("VADU/settings.ini.bak"), c.text);
    }
}

// Valid files that are unusual: a byte-order mark in front, lines ended by a lone CR (as old
// editors end them), and a file of many megabytes of comments around the values. Each reads
// whole and keeps every value when written again.
TEST(KeyFileSettings, UnusualFilesLoseNoValue) {
    std::string padding;
    while (padding.size() < (std::size_t{3} << 20)) padding += "# a comment line that pads the file to a large size\n";
    struct Case {
        const char* what;
        std::string text;
    };
    const Case cases[] = {
        {"byte-order mark", "\xEF\xBB\xBF[Data]\r\nHP=False\r\nHPSet=http://127.0.0.1:8911/c.html\r\n"},
        {"lone CR line ends", "[Data]\rHP=False\r# kept\rHPSet=http://127.0.0.1:8911/c.html\r[Registration]\rPath=p"},
        {"CR and CR LF mixed", "[Data]\r\nHP=False\rHPSet=http://127.0.0.1:8911/c.html\r\n\r"},
        {"padded with comments",
         "[Data]\n" + padding + "HP=False\n" + padding + "HPSet=http://127.0.0.1:8911/c.html\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir dir;
        dir.Write("VADU/settings.ini", c.text);
        KeyFileSettings settings(dir.path());
        EXPECT_EQ(settings.GetSetting(kAppName, kSectionData, kKeyHP, "True"), "False");
        EXPECT_EQ(settings.GetSetting(kAppName, kSectionData, kKeyHPSet, ""), "http://127.0.0.1:8911/c.html");
        ASSERT_TRUE(settings.SaveSetting(kAppName, kSectionData, kKeyHWnd, "42").ok());
        KeyFileSettings reopened(dir.path());
        EXPECT_EQ(reopened.GetSetting(kAppName, kSectionData, kKeyHP, "True"), "False");
        EXPECT_EQ(reopened.GetSetting(kAppName, kSectionData, kKeyHPSet, ""), "http://127.0.0.1:8911/c.html");
        EXPECT_EQ(reopened.GetSetting(kAppName, kSectionData, kKeyHWnd, ""), "42");
        EXPECT_FALSE(std::filesystem::exists(dir.path() + "VADU/settings.ini.bak"));  // nothing was damaged
    }
}

// A file beyond what is read at once: the values in its first part are read, and the file is
// kept whole as the backup before it is written again.
TEST(KeyFileSettings, AFileBeyondTheReadingLimitKeepsItsFirstValuesAndABackup) {
    for (const char* end : {"\n", "\r"}) {
        SCOPED_TRACE(end[0] == '\r' ? "lone CR line ends" : "LF line ends");
        std::string text = std::string("[Data]") + end + "HP=False" + end + "HPSet=http://127.0.0.1:8911/c.html" + end;
        while (text.size() < (std::size_t{40} << 20))
            text += std::string("# a comment line that pads the file to a huge size") + end;
        text += std::string("Late=value") + end;
        test::TempDir dir;
        dir.Write("VADU/settings.ini", text);
        KeyFileSettings settings(dir.path());
        EXPECT_EQ(settings.GetSetting(kAppName, kSectionData, kKeyHP, "True"), "False");
        ASSERT_TRUE(settings.SaveSetting(kAppName, kSectionData, kKeyHWnd, "42").ok());
        KeyFileSettings reopened(dir.path());
        EXPECT_EQ(reopened.GetSetting(kAppName, kSectionData, kKeyHPSet, ""), "http://127.0.0.1:8911/c.html");
        EXPECT_EQ(reopened.GetSetting(kAppName, kSectionData, kKeyHWnd, ""), "42");
        EXPECT_EQ(dir.Read("VADU/settings.ini.bak"), text);
    }
}

TEST(KeyFileSettings, SomethingThatIsNoFileReadsAsDefaultsAndIsMovedAside) {
    test::TempDir dir;
    std::filesystem::create_directories(dir.path() + "VADU");
    const std::string path = dir.path() + "VADU/settings.ini";
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    KeyFileSettings settings(dir.path());
    // Would block for ever in open() if the FIFO were opened like a file.
    EXPECT_EQ(settings.GetSetting(kAppName, kSectionData, kKeyHP, "True"), "True");
    ASSERT_TRUE(settings.SaveSetting(kAppName, kSectionData, kKeyHP, "False").ok());
    EXPECT_EQ(settings.GetSetting(kAppName, kSectionData, kKeyHP, "True"), "False");
    struct stat st {};
    ASSERT_EQ(lstat((path + ".bak").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST(KeyFileSettings, AWriteThatCannotCreateTheFolderFails) {
    test::TempDir dir;
    dir.Write("blocked", "a file where the folder should be");
    KeyFileSettings settings(dir.path() + "blocked");
    EXPECT_FALSE(settings.SaveSetting(kAppName, kSectionData, kKeyHP, "True").ok());
}

}  // namespace
}  // namespace quorvel
