// The uninstall form as both programs load it: the question first, and every path ending the
// process; after Yes the other windows go before anything is removed or started.
#include <gtest/gtest.h>
#include <gtkmm.h>

#include <utility>

#include "directory/Scramble.h"
#include "platform/DesktopEntry.h"
#include "support/TempDir.h"
#include "support/TestServices.h"
#include "uninstall/Uninstall.h"
#include "uninstall/frmUninstall.h"

namespace quorvel {
namespace {

class UninstallForm : public ::testing::Test, protected test::TestServices {
protected:
    UninstallForm() : BasicTestServices("/opt/q/lib/quorvel/") {}
    static void SetUpTestSuite() {
        static auto app = Gtk::Application::create("org.quorvel.tests.uninstall", Gio::APPLICATION_NON_UNIQUE);
    }
    void SetUp() override {
        ShortcutTo("/opt/q/lib/quorvel/quorvel");
        ASSERT_TRUE(settings
                        .SaveSetting(kAppName, kSectionRegistration, kKeyPath,
                                     ScrambleForSettings("/opt/q/lib/quorvel/").value())
                        .ok());
        options = {};
        options.desktopFolder = desktop.path();
        options.remover = "/opt/q/libexec/quorvel/st6unst";
        // What the launcher was asked to start shows where it happened: before the end.
        options.endProcess = [this] {
            for (const auto& argv : launcher.programs) {
                std::string line = "start";
                for (const auto& arg : argv) line += " " + arg;
                events.push_back(line);
            }
            launcher.programs.clear();
            events.push_back("end");
        };
        MakeForm();
    }
    // The form as a program makes it, with options.
    void MakeForm() { form = std::make_unique<frmUninstall>(services, options); }
    // The desktop shortcut, as the first start of the installation of program makes it.
    void ShortcutTo(const std::string& program) { ASSERT_TRUE(MakeShortcut(program, desktop.path(), "Quorvel").ok()); }
    bool ShortcutThere() const { return g_file_test((desktop.path() + "Quorvel.desktop").c_str(), G_FILE_TEST_EXISTS); }
    frmUninstall::UnloadOthers Unloader() {
        return [this](std::function<void()> done) {
            events.push_back(ShortcutThere() ? "unload" : "unload after the shortcut went");
            pending = std::move(done);
        };
    }

    test::TempDir desktop;
    UninstallOptions options;
    std::unique_ptr<frmUninstall> form;
    std::vector<std::string> events;
    std::function<void()> pending;
};

TEST_F(UninstallForm, AnyAnswerButYesEndsAtOnceAndTouchesNothing) {
    dialogs.AnswerMsgBox(MsgResult::No);
    form->Load(Unloader());
    // No "unload" although an unloader was passed: after a No the other windows are left alone.
    EXPECT_EQ(events, std::vector<std::string>{"end"});
    EXPECT_TRUE(ShortcutThere());
    EXPECT_FALSE(form->get_visible());
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].text, "Do you wish to remove Quorvel from your computer?");
}

TEST_F(UninstallForm, YesUnloadsTheOtherWindowsFirstThenRemovesTheShortcutAndStartsTheRemover) {
    dialogs.AnswerMsgBox(MsgResult::Yes);
    form->Load(Unloader());
    // The shut-down sequence of the other windows takes its time; nothing else happens meanwhile.
    EXPECT_EQ(events, std::vector<std::string>{"unload"});
    EXPECT_TRUE(ShortcutThere());
    ASSERT_TRUE(pending);
    // The rest of the uninstall runs inside this call, so its results can be checked right after
    // it.
    pending();
    EXPECT_EQ(events, (std::vector<std::string>{
                          "unload", "start /opt/q/libexec/quorvel/st6unst -n /opt/q/lib/quorvel/St6unst.log", "end"}));
    EXPECT_FALSE(ShortcutThere());
    EXPECT_EQ(dialogs.shown().size(), 1u);  // no other message, whatever failed
}

TEST_F(UninstallForm, TheSeparateProgramRemovesItsOwnInstallationWithNoOtherWindowToWaitFor) {
    // "Path" names the installation that ran last, not this one.
    dialogs.AnswerMsgBox(MsgResult::Yes);
    options.ownFolder = "/opt/b/lib/quorvel/";
    options.remover = "/opt/b/libexec/quorvel/st6unst";
    MakeForm();
    ShortcutTo("/opt/b/lib/quorvel/quorvel");
    form->Load(nullptr);
    EXPECT_EQ(events, (std::vector<std::string>{
                          "start /opt/b/libexec/quorvel/st6unst -n /opt/b/lib/quorvel/St6unst.log", "end"}));
    EXPECT_FALSE(ShortcutThere());
}

TEST_F(UninstallForm, UnderAPackageManagerBothProgramsAskCloseRemoveTheShortcutAndTellHowToRemoveThePackage) {
    struct Case {
        const char* name;
        bool separateProgram;
        MsgResult answer;
        std::vector<std::string> events;
        bool shortcutLeft;
    };
    const Case cases[] = {
        {"program, No", false, MsgResult::No, {"end"}, true},
        {"program, Yes", false, MsgResult::Yes, {"unload", "end"}, false},
        {"Uninstall Quorvel, No", true, MsgResult::No, {"end"}, true},
        {"Uninstall Quorvel, Yes", true, MsgResult::Yes, {"end"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        dialogs.clear();
        SetUp();
        options.packageManaged = true;
        if (c.separateProgram) {
            options.ownFolder = "/usr/lib/quorvel/";
            ShortcutTo("/usr/lib/quorvel/quorvel");
        }
        MakeForm();
        dialogs.AnswerMsgBox(c.answer);
        // The box is answered at once in the test; when it shows, the shortcut must be gone.
        std::size_t boxesBeforeMessage = 0;
        form->Load(c.separateProgram ? frmUninstall::UnloadOthers() : Unloader());
        if (pending) {
            boxesBeforeMessage = dialogs.shown().size();
            std::exchange(pending, nullptr)();
        }
        EXPECT_EQ(events, c.events);
        EXPECT_EQ(ShortcutThere(), c.shortcutLeft);
        const auto& shown = dialogs.shown();
        ASSERT_EQ(shown.size(), c.answer == MsgResult::Yes ? 2u : 1u);
        EXPECT_EQ(shown[0].text, "Do you wish to remove Quorvel from your computer?");
        if (c.answer == MsgResult::Yes) {
            EXPECT_EQ(shown[1].text, kPackageRemovalText);
            EXPECT_EQ(shown[1].title, "Uninstall");
            if (!c.separateProgram) {
                EXPECT_EQ(boxesBeforeMessage, 1u);  // not before the windows went
            }
        }
    }
}

}  // namespace
}  // namespace quorvel
