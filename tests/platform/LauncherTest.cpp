// The desktop launcher against stand-in programs: a fake "lp", fake network settings programs and
// a fake mail program registered through the XDG folders of this test process only.
#include "platform/Launcher.h"
#include "platform/WebSandbox.h"

#include <gio/gio.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <optional>

#include "support/EventWait.h"
#include "support/RecordingLauncher.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"

namespace quorvel {
namespace {

// The XDG folders must be in place before GIO first reads them, which is before any test runs.
const test::TempDir& Desktop() {
    static const test::TempDir dir;
    return dir;
}
const bool kDesktopReady = [] {
    const test::TempDir& dir = Desktop();
    dir.Write("empty/.keep", "");
    dir.Write("data/applications/quorvel-test-mail.desktop",
              "[Desktop Entry]\nType=Application\nName=Test Mail\nExec=" + dir.path() +
                  "bin/mail %u\nMimeType=x-scheme-handler/mailto;\n");
    dir.Write("data/applications/quorvel-test-phone.desktop",
              "[Desktop Entry]\nType=Application\nName=Test Phone\nExec=" + dir.path() +
                  "bin/phone %u\nMimeType=x-scheme-handler/tel;\n");
    dir.Write("config/mimeapps.list",
              "[Default Applications]\nx-scheme-handler/mailto=quorvel-test-mail.desktop\n"
              "x-scheme-handler/tel=quorvel-test-phone.desktop\n");
    g_setenv("XDG_DATA_HOME", (dir.path() + "data").c_str(), TRUE);
    g_setenv("XDG_CONFIG_HOME", (dir.path() + "config").c_str(), TRUE);
    g_setenv("XDG_DATA_DIRS", (dir.path() + "empty").c_str(), TRUE);
    return true;
}();

// A shell script standing in for a program; "$@" and the like are the script's own.
std::string Program(const test::TempDir& dir, const std::string& name, const std::string& body) {
    const std::string path = dir.Write("bin/" + name, "#!/bin/sh\n" + body + "\n");
    chmod(path.c_str(), 0755);
    return path;
}

constexpr std::chrono::seconds kDeadline{5};

// Runs GLib's main loop until the launcher's report has come, for at most five seconds.
bool RunUntil(const std::function<bool()>& done) { return test::RunUntilEvent(done, kDeadline); }

// Runs GLib's main loop until the file a stand-in program writes says done, for at most five
// seconds.
bool RunUntilWritten(const std::string& file, const std::function<bool()>& done) {
    return test::RunUntilFile(file, done, kDeadline);
}

// Puts only the given folder in PATH for one test.
class PathOnly {
public:
    explicit PathOnly(const std::string& folder) : saved_(g_getenv("PATH") ? g_getenv("PATH") : "") {
        g_setenv("PATH", folder.c_str(), TRUE);
    }
    ~PathOnly() { g_setenv("PATH", saved_.c_str(), TRUE); }

private:
    std::string saved_;
};

std::optional<Status> Print(DesktopLauncher& launcher, const std::string& file) {
    std::optional<Status> outcome;
    auto pending = launcher.PrintTextFile(file, [&outcome](const Status& status) { outcome = status; });
    EXPECT_FALSE(outcome.has_value());  // reported from the main loop, never from inside the call
    RunUntil([&] { return outcome.has_value(); });
    return outcome;
}

TEST(DesktopLauncher, PrintsThroughLpAndReportsItsRefusalWithItsOwnText) {
    test::TempDir dir;
    PathOnly path(dir.path() + "bin");
    const std::string file = dir.Write("-readme.txt", "text\r\n");
    DesktopLauncher launcher;

    // Not started at all: the system's reason.
    auto outcome = Print(launcher, file);
    ASSERT_TRUE(outcome.has_value());
    EXPECT_FALSE(outcome->ok());
    EXPECT_NE(outcome->error().description.find("lp"), std::string::npos) << outcome->error().description;

    Program(dir, "lp", "printf '%s\\n' \"$@\" > \"" + dir.path() + "args\"");
    outcome = Print(launcher, file);
    ASSERT_TRUE(outcome.has_value());
    EXPECT_TRUE(outcome->ok());
    EXPECT_EQ(dir.Read("args"), "--\n" + file + "\n");  // a file name is never taken for an option

    Program(dir, "lp", "echo 'lp: Error - No default destination.' >&2; exit 1");
    outcome = Print(launcher, file);
    ASSERT_TRUE(outcome.has_value());
    ASSERT_FALSE(outcome->ok());
    EXPECT_EQ(outcome->error().description, "lp: Error - No default destination.");

    Program(dir, "lp", "exit 3");
    outcome = Print(launcher, file);
    ASSERT_TRUE(outcome.has_value());
    ASSERT_FALSE(outcome->ok());
    EXPECT_EQ(outcome->error().description, "the print command ended with status 3");
}

TEST(DesktopLauncher, ADroppedPrintReportsNothing) {
    test::TempDir dir;
    PathOnly path(dir.path() + "bin");
    Program(dir, "lp", "sleep 0.2; exit 1");
    DesktopLauncher launcher;
    bool reported = false;
    auto pending = launcher.PrintTextFile(dir.path() + "readme.txt", [&reported](const Status&) { reported = true; });
    pending.reset();
    // Must not happen: a report once the print command has ended.
    test::RunUntilEvent([] { return false; }, std::chrono::milliseconds(600));
    EXPECT_FALSE(reported);
}

TEST(DesktopLauncher, NetworkSettingsTryEachProgramInTurn) {
    test::TempDir dir;
    PathOnly path(dir.path() + "bin");
    DesktopLauncher launcher({.networkCommands = {{"first-settings"}, {"second-settings", "network"}}});
    EXPECT_FALSE(launcher.OpenNetworkSettings());

    Program(dir, "second-settings", "echo \"$1\" > \"" + dir.path() + "started\"");
    EXPECT_TRUE(launcher.OpenNetworkSettings());
    EXPECT_TRUE(RunUntilWritten(dir.path() + "started", [&] {
        return std::filesystem::exists(dir.path() + "started") && dir.Read("started").ends_with('\n');
    }));
    EXPECT_EQ(dir.Read("started"), "network\n");
    EXPECT_EQ(NetworkSettingsCommands().front(), (std::vector<std::string>{"gnome-control-center", "network"}));
}

TEST(DesktopLauncher, StartsAProgramByItsPathWithItsArgumentsUntouched) {
    test::TempDir dir;
    // Only the full path starts the program: PATH is not searched for it.
    const std::string program = Program(dir, "remover", "printf '%s\\n' \"$@\" > \"" + dir.path() + "args\"");
    PathOnly path(dir.path() + "bin");
    DesktopLauncher launcher;
    EXPECT_FALSE(launcher.StartProgram({"remover", "-n"}).ok());
    EXPECT_FALSE(launcher.StartProgram({}).ok());
    const Status missing = launcher.StartProgram({dir.path() + "bin/missing"});
    ASSERT_FALSE(missing.ok());
    EXPECT_FALSE(missing.error().description.empty());

    const Status started = launcher.StartProgram({program, "-n", "a log; rm -rf $HOME"});
    ASSERT_TRUE(started.ok()) << started.error().description;
    ASSERT_TRUE(RunUntilWritten(dir.path() + "args", [&] {
        return std::filesystem::exists(dir.path() + "args") && dir.Read("args").ends_with("$HOME\n");
    }));
    EXPECT_EQ(dir.Read("args"), "-n\na log; rm -rf $HOME\n");
}

TEST(DesktopLauncher, OpensOnlyMailAddressesInTheMailProgram) {
    ASSERT_TRUE(kDesktopReady);
    const test::TempDir& dir = Desktop();
    Program(dir, "mail", "echo \"$1\" > \"" + dir.path() + "mailed\"");
    DesktopLauncher launcher;
    const Status opened = launcher.OpenMail("mailto:team@example.org?subject=Hello%20there");
    ASSERT_TRUE(opened.ok()) << opened.error().description;
    // The shell makes the file before it writes the line: wait for the whole line.
    ASSERT_TRUE(RunUntilWritten(dir.path() + "mailed", [&] {
        return std::filesystem::exists(dir.path() + "mailed") && dir.Read("mailed").ends_with('\n');
    }));
    EXPECT_EQ(dir.Read("mailed"), "mailto:team@example.org?subject=Hello%20there\n");

    EXPECT_FALSE(launcher.OpenMail("file:///etc/passwd").ok());
    EXPECT_FALSE(launcher.OpenMail("").ok());
}

TEST(DesktopLauncher, HandsOtherSchemesToTheirApplicationAndRefusesFilesAndWebAddresses) {
    ASSERT_TRUE(kDesktopReady);
    const test::TempDir& dir = Desktop();
    Program(dir, "phone", "echo \"$1\" > \"" + dir.path() + "called\"");
    DesktopLauncher launcher;
    const Status opened = launcher.OpenWithDesktop("tel:+49-30-1234;x=$(id)");
    ASSERT_TRUE(opened.ok()) << opened.error().description;
    ASSERT_TRUE(RunUntilWritten(dir.path() + "called", [&] {
        return std::filesystem::exists(dir.path() + "called") && dir.Read("called").ends_with('\n');
    }));
    EXPECT_EQ(dir.Read("called"), "tel:+49-30-1234;x=$(id)\n");

    // No application for the scheme: an error the browser turns into its status line.
    EXPECT_FALSE(launcher.OpenWithDesktop("magnet:?xt=urn:btih:0123").ok());
    for (const char* refused : {"file:///etc/passwd", "FILE:///bin/sh", "http://127.0.0.1/", "javascript:1", "", "tel"})
        EXPECT_FALSE(launcher.OpenWithDesktop(refused).ok()) << refused;
}

// The trial of the web sandbox reports once, from the main loop, what the sandbox program did:
// the engine's own sandbox program here, and stand-ins that fail as it fails where it cannot
// start, that never start, or that are not there.
TEST(WebSandbox, TheTrialReportsWhetherTheSandboxStartsAndWhyNot) {
    test::TempDir dir;
    struct Case {
        const char* what;
        std::string program;
        bool starts;
        std::string reason;  // a part of the reason given
    };
    const Case cases[] = {
        {"this machine's", kWebSandboxProgram, true, ""},
        {"mounts refused",
         Program(dir, "bwrap",
                 "echo \"bwrap: Can't mount proc on /newroot/proc: Operation not permitted\" >&2; exit 1"),
         false, "Can't mount proc on /newroot/proc"},
        {"silent failure", Program(dir, "quiet", "exit 3"), false, "status 3"},
        {"never starts", Program(dir, "stuck", "exec sleep 60"), false, "did not start within 1 seconds"},
        {"not there", dir.path() + "bin/none", false, dir.path() + "bin/none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<Status> outcome;
        TryWebSandbox(
            c.program, [&outcome](const Status& status) { outcome = status; }, std::chrono::seconds(1));
        EXPECT_FALSE(outcome.has_value());  // never from inside the call
        ASSERT_TRUE(RunUntil([&] { return outcome.has_value(); }));
        EXPECT_EQ(outcome->ok(), c.starts) << (outcome->ok() ? "" : outcome->error().description);
        if (!c.starts) {
            EXPECT_NE(outcome->error().description.find(c.reason), std::string::npos) << outcome->error().description;
        }
    }
}

TEST(LaunchMail, SaysSoWhenNoMailProgramStarts) {
    ScriptedDialogs dialogs;
    test::RecordingLauncher launcher;
    launcher.mailError = Error{75, "No application is registered"};
    LaunchMail(launcher, dialogs, "mailto:a@example.org");
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].title, "Error");
    EXPECT_EQ(dialogs.shown()[0].text, "Unable to launch your email program");
    EXPECT_EQ(dialogs.shown()[0].icon, MsgIcon::Information);
    EXPECT_EQ(dialogs.shown()[0].buttons, MsgButtons::OK);
}

}  // namespace
}  // namespace quorvel
