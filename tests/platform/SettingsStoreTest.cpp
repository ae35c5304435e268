#include <gtest/gtest.h>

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
    EXPECT_EQ(reopened.GetSetting(kAppName, kSectionData, kKeyHWnd, "x"), "");  // "" is a value, not absence
    EXPECT_EQ(reopened.GetSetting(kAppName, kSectionRegistration, kKeyHP, "d"), "d");  // sections are apart
}

TEST(KeyFileSettings, AnUnreadableFileReadsAsDefaultsAndIsReplacedOnWrite) {
    test::TempDir dir;
    dir.Write("VADU/settings.ini", "this is [not a key file\n\x01\x02");
    KeyFileSettings settings(dir.path());
    EXPECT_EQ(settings.GetSetting(kAppName, kSectionData, kKeyHP, "True"), "True");
    ASSERT_TRUE(settings.SaveSetting(kAppName, kSectionData, kKeyHP, "False").ok());
    EXPECT_EQ(settings.GetSetting(kAppName, kSectionData, kKeyHP, "True"), "False");
}

TEST(KeyFileSettings, AWriteThatCannotCreateTheFolderFails) {
    test::TempDir dir;
    dir.Write("blocked", "a file where the folder should be");
    KeyFileSettings settings(dir.path() + "blocked");
    EXPECT_FALSE(settings.SaveSetting(kAppName, kSectionData, kKeyHP, "True").ok());
}

}  // namespace
}  // namespace quorvel
