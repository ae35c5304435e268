// The uninstall procedure that both programs share.
#include <glib.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "directory/Scramble.h"
#include "platform/DesktopEntry.h"
#include "support/MemorySettings.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"
#include "uninstall/Uninstall.h"

namespace quorvel {
namespace {

// Each folder is stripped of its trailing slashes before a slash and the file name are put on:
// "/opt/quorvel/lib/quorvel//" loses both of its slashes and gets one back, while "" and "/" both
// end as "/St6unst.log".
TEST(Uninstall, BuildsTheRemoversArgumentsFromTheStoredFolder) {
    const std::pair<std::string, std::string> cases[] = {
        {"/opt/quorvel/lib/quorvel/", "/opt/quorvel/lib/quorvel/St6unst.log"},
        {"/opt/quorvel/lib/quorvel", "/opt/quorvel/lib/quorvel/St6unst.log"},
        {"/opt/quorvel/lib/quorvel//", "/opt/quorvel/lib/quorvel/St6unst.log"},
        {"/home/a b/Quorvel \"x\"/", "/home/a b/Quorvel \"x\"/St6unst.log"},  // one argument, never split
        {"", "/St6unst.log"},
        {"/", "/St6unst.log"},
    };
    for (const auto& [folder, log] : cases) {
        // The whole argument vector is compared, so a folder with blanks or quotes has to stay
        // inside the third element, unescaped. The folder is printed on a failure to tell the
        // cases apart.
        EXPECT_EQ(RemoverArguments("/usr/libexec/quorvel/st6unst", folder),
                  (std::vector<std::string>{"/usr/libexec/quorvel/st6unst", "-n", log}))
            << folder;
    }
}

TEST(Uninstall, TheRemoverLiesWhereTheBuildPutItRelativeToTheApplicationFolder) {
    // The expected path is two levels up from the application folder, at "/opt/q", and then down
    // through "libexec/quorvel".
    EXPECT_EQ(RemoverPath("/opt/q/lib/quorvel/"), "/opt/q/libexec/quorvel/st6unst");
}

TEST(Uninstall, AsksOnceAndOnlyYesGoesOn) {
    // Cancel is tried although the box offers only Yes and No, so the result has to rest on the
    // answer being Yes, not merely on its not being No.
    for (MsgResult answer : {MsgResult::Yes, MsgResult::No, MsgResult::Cancel}) {
        ScriptedDialogs dialogs;
        dialogs.AnswerMsgBox(answer);
        EXPECT_EQ(ConfirmUninstall(dialogs), answer == MsgResult::Yes);
        // An ASSERT, because the lines below index the first box and must not run when there is
        // none.
        ASSERT_EQ(dialogs.shown().size(), 1u);
        EXPECT_EQ(dialogs.shown()[0].title, "Uninstall");
        EXPECT_EQ(dialogs.shown()[0].text, "Do you wish to remove Quorvel from your computer?");
        EXPECT_EQ(dialogs.shown()[0].buttons, MsgButtons::YesNo);
        EXPECT_EQ(dialogs.shown()[0].icon, MsgIcon::None);
    }
}

// Stands in for the launcher: it records each argument vector and starts nothing. The function
// from start() keeps a pointer to this object, so the object has to outlive the steps that hold
// the function.
struct Started {
    std::vector<std::vector<std::string>> runs;
    std::function<Status(const std::vector<std::string>&)> start() {
        return [this](const std::vector<std::string>& argv) {
            runs.push_back(argv);
            return Status(Error{53, "not there"});  // a failure changes nothing
        };
    }
};

TEST(Uninstall, DeletesTheShortcutIfThereAndStartsTheRemoverOnTheStoredFolder) {
    test::TempDir desktop;
    ASSERT_TRUE(MakeShortcut("/opt/q/lib/quorvel/quorvel", desktop.path(), "Quorvel").ok());
    // A second entry that has nothing to do with the program, to show that the deletion is not
    // applied to the folder as a whole.
    desktop.Write("Other.desktop", "[Desktop Entry]\n");
    MemorySettings settings;
    // The folder is stored scrambled, so the plain log path expected below also shows that it was
    // unscrambled on the way.
    ASSERT_TRUE(
        settings
            .SaveSetting(kAppName, kSectionRegistration, kKeyPath, ScrambleForSettings("/opt/q/lib/quorvel/").value())
            .ok());
    Started started;
    const UninstallSteps steps{settings, desktop.path(), "/opt/q/libexec/quorvel/st6unst", started.start()};
    FinishUninstall(steps);
    EXPECT_FALSE(g_file_test((desktop.path() + "Quorvel.desktop").c_str(), G_FILE_TEST_EXISTS));
    EXPECT_TRUE(g_file_test((desktop.path() + "Other.desktop").c_str(), G_FILE_TEST_EXISTS));
    const std::vector<std::string> expected{"/opt/q/libexec/quorvel/st6unst", "-n", "/opt/q/lib/quorvel/St6unst.log"};
    ASSERT_EQ(started.runs.size(), 1u);
    EXPECT_EQ(started.runs[0], expected);

    // Again, with the shortcut gone: no complaint, the remover is still started.
    FinishUninstall(steps);
    ASSERT_EQ(started.runs.size(), 2u);
    EXPECT_EQ(started.runs[1], expected);
}

// Each installation makes the shortcut on its first start, so the one on the desktop may start
// another installation: the uninstaller of one removed the shortcut of the other. Only a
// shortcut that starts this installation's program goes, by either uninstaller.
TEST(Uninstall, OnlyTheShortcutOfThisInstallationGoes) {
    // The test creates the folders but no program file in them, so the shortcuts name programs
    // that do not exist on disk.
    test::TempDir installations;
    struct Case {
        const char* what;
        std::string removed;   // the folder of the installation removed
        std::string shortcut;  // the program the shortcut starts; empty: a hand-made entry
        bool stored;           // the program's own uninstall ("Path"), or the separate one
        bool goes;
    };
    const std::string a = installations.path() + "A/lib/quorvel/";
    const std::string b = installations.path() + "B/lib/quorvel/";
    // These characters have a meaning in the Exec line of a desktop entry: % begins a field code,
    // and quotes and $ must be escaped. The folder matches only if what was written is read back
    // exactly.
    const std::string odd = installations.path() + "100% \"odd\" $x/";
    for (const std::string& folder : {a, b, odd}) ASSERT_EQ(g_mkdir_with_parents(folder.c_str(), 0755), 0);
    // "linked/" and the folder of A are two spellings of one place, so comparing the paths as text
    // would wrongly keep the shortcut.
    ASSERT_EQ(symlink(a.c_str(), (installations.path() + "linked").c_str()), 0);
    const Case cases[] = {
        {"this installation's", a, a + "quorvel", false, true},
        {"another installation's", a, b + "quorvel", false, false},
        {"another's, from the program", a, b + "quorvel", true, false},
        {"this one's, from the program", b, b + "quorvel", true, true},
        {"a folder with a %, quotes and a $", odd, odd + "quorvel", false, true},
        {"this one's, named through a link", installations.path() + "linked/", a + "quorvel", false, true},
        {"one that starts nothing", a, "", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir desktop;
        if (c.shortcut.empty()) {
            desktop.Write("Quorvel.desktop", "[Desktop Entry]\nType=Application\nName=Quorvel\n");
        } else {
            ASSERT_TRUE(MakeShortcut(c.shortcut, desktop.path(), "Quorvel").ok());
        }
        MemorySettings settings;
        ASSERT_TRUE(
            settings.SaveSetting(kAppName, kSectionRegistration, kKeyPath, ScrambleForSettings(c.removed).value())
                .ok());
        Started started;
        UninstallSteps steps{settings, desktop.path(), "/r/st6unst", started.start()};
        // Where stored is true, ownFolder stays unset and the folder can come only from the
        // settings. "Path" is saved in every case, with the same folder, so the two sources never
        // disagree here.
        if (!c.stored) steps.ownFolder = c.removed;
        FinishUninstall(steps);
        // Both sides count as 1 or 0, so being unequal means that the file is still there exactly
        // when it was not meant to go.
        EXPECT_NE(g_file_test((desktop.path() + "Quorvel.desktop").c_str(), G_FILE_TEST_EXISTS), c.goes);
        EXPECT_EQ(started.runs.size(), 1u);  // the installation goes either way
    }
}

TEST(Uninstall, NoStoredFolderOrAnUnreadableOneGivesTheLogAtTheRoot) {
    // The first round saves nothing at all. The second saves a byte that never occurs in UTF-8,
    // and saves it directly, without ScrambleForSettings.
    for (const char* stored : {"", "\xff"}) {
        MemorySettings settings;
        if (*stored) {
            ASSERT_TRUE(settings.SaveSetting(kAppName, kSectionRegistration, kKeyPath, stored).ok());
        }
        Started started;
        FinishUninstall(UninstallSteps{settings, "", "/r/st6unst", started.start()});
        ASSERT_EQ(started.runs.size(), 1u);
        EXPECT_EQ(started.runs[0], (std::vector<std::string>{"/r/st6unst", "-n", "/St6unst.log"}));
        EXPECT_EQ(settings.Size(), *stored ? 1u : 0u);  // the uninstaller changes no setting
    }
}

TEST(Uninstall, UnderAPackageManagerOnlyTheShortcutGoesAndTheUserIsToldHowToRemoveThePackage) {
    test::TempDir desktop;
    ASSERT_TRUE(MakeShortcut("/usr/lib/quorvel/quorvel", desktop.path(), "Quorvel").ok());
    MemorySettings settings;
    ASSERT_TRUE(
        settings.SaveSetting(kAppName, kSectionRegistration, kKeyPath, ScrambleForSettings("/usr/lib/quorvel/").value())
            .ok());
    Started started;
    UninstallSteps steps{settings, desktop.path(), "/usr/libexec/quorvel/st6unst", started.start()};
    // The remover's path and the start function are still supplied, so the empty list of runs
    // below shows that this flag alone holds the remover back.
    steps.packageManaged = true;
    FinishUninstall(steps);
    EXPECT_FALSE(g_file_test((desktop.path() + "Quorvel.desktop").c_str(), G_FILE_TEST_EXISTS));
    EXPECT_TRUE(started.runs.empty());

    ScriptedDialogs dialogs;
    TellToRemoveThePackage(dialogs);
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].title, "Uninstall");
    EXPECT_EQ(dialogs.shown()[0].buttons, MsgButtons::OK);
    EXPECT_EQ(dialogs.shown()[0].icon, MsgIcon::Information);
    // Only the package name and one phrase are looked for, so the rest of the message can be
    // reworded without breaking the test.
    EXPECT_NE(dialogs.shown()[0].text.find("package \"quorvel\""), std::string::npos);
    EXPECT_NE(dialogs.shown()[0].text.find("software tool"), std::string::npos);
}

}  // namespace
}  // namespace quorvel
