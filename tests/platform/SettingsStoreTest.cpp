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
