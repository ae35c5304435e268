// The real program as a user starts it: one running copy, and SIGTERM closing it in order.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <gio/gio.h>
#include <glib.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "platform/KeyFileSettings.h"
#include "support/EventWait.h"
#include "support/LoopbackServer.h"
#include "support/ProgramProcess.h"
#include "support/TempDir.h"

// Last: Xlib's macros would clash with the names above.
#include "support/TopLevelWindows.h"

namespace quorvel {
namespace {

using test::ProgramProcess;

// Waits until the running copy has recorded its main window.
bool WaitForMainWindow(KeyFileSettings& settings, std::chrono::seconds limit) {
    return test::RunUntilFile(
        settings.FileFor(kAppName),
        [&settings] { return !settings.GetSetting(kAppName, kSectionData, kKeyHWnd, "").empty(); }, limit);
}

TEST(Process, ASecondStartLeavesTheFirstAloneAndSigtermClosesInOrder) {
    test::TempDir home;
    KeyFileSettings settings(home.path() + ".config");
    const std::string appId = "org.quorvel.ProcessTest" + std::to_string(getpid());

    ProgramProcess first(home.path(), appId);
    ASSERT_TRUE(first.started());
    ASSERT_TRUE(WaitForMainWindow(settings, std::chrono::seconds(40)));
    // Made on the first start, from the build's own desktop entry: its icon, its translations.
    const std::string shortcut = home.Read("Desktop/Quorvel.desktop");
    EXPECT_NE(shortcut.find("\nIcon="), std::string::npos) << shortcut;
    EXPECT_NE(shortcut.find("\nComment[de]="), std::string::npos) << shortcut;
    const std::string before = home.Read(".config/VADU/settings.ini");

    ProgramProcess second(home.path(), appId);
    EXPECT_EQ(second.Wait(std::chrono::seconds(20)), 0);
    EXPECT_EQ(home.Read(".config/VADU/settings.ini"), before);  // the second copy wrote nothing

    first.Signal(SIGTERM);
    EXPECT_EQ(first.Wait(std::chrono::seconds(30)), 0);
    EXPECT_EQ(settings.GetSetting(kAppName, kSectionData, kKeyHWnd, "absent"), "");
}

TEST(Process, AHangupEndsTheSessionAsSigtermDoes) {
    // The terminal that started the program has closed.
    test::TempDir home;
    KeyFileSettings settings(home.path() + ".config");
    const std::string appId = "org.quorvel.ProcessTestHup" + std::to_string(getpid());
    ProgramProcess program(home.path(), appId);
    ASSERT_TRUE(WaitForMainWindow(settings, std::chrono::seconds(40)));
    program.Signal(SIGHUP);
    EXPECT_EQ(program.Wait(std::chrono::seconds(30)), 0);
    EXPECT_EQ(settings.GetSetting(kAppName, kSectionData, kKeyHWnd, "absent"), "");
}

TEST(Process, AScreenshotRunTakesItsPictureInACopyOfItsOwn) {
    test::TempDir home;
    KeyFileSettings settings(home.path() + ".config");
    const std::string appId = "org.quorvel.ProcessTestShot" + std::to_string(getpid());
    ProgramProcess first(home.path(), appId);
    ASSERT_TRUE(WaitForMainWindow(settings, std::chrono::seconds(40)));

    // Handed to the running copy, the option would be lost and nothing written.
    const std::string picture = home.path() + "shot.png";
    ProgramProcess shot(home.path(), appId, {"--screenshot", picture});
    EXPECT_EQ(shot.Wait(std::chrono::seconds(60)), 0);
    EXPECT_EQ(home.Read("shot.png").substr(0, 4), "\x89PNG");
    EXPECT_EQ(first.Wait(std::chrono::seconds(0)), -1);  // still running

    first.Signal(SIGTERM);
    EXPECT_EQ(first.Wait(std::chrono::seconds(30)), 0);
}

TEST(Process, OnlyRefusedAddressesOpenNothingAndSayWhy) {
    test::TempDir home;
    KeyFileSettings settings(home.path() + ".config");
    const std::string appId = "org.quorvel.ProcessTestRefused" + std::to_string(getpid());
    const std::vector<std::string> refused{"ftp://127.0.0.1/x", "javascript:alert(1)"};
    // Nothing is started, and nothing written.
    {
        ProgramProcess alone(home.path(), appId, refused, "", false, home.path() + "alone.txt");
        EXPECT_EQ(alone.Wait(std::chrono::seconds(20)), kExitUsage);
        EXPECT_FALSE(g_file_test((home.path() + ".config/VADU/settings.ini").c_str(), G_FILE_TEST_EXISTS));
        EXPECT_NE(home.Read("alone.txt").find("ftp://127.0.0.1/x"), std::string::npos) << home.Read("alone.txt");
    }
    // With a copy running, the copy is left as it was.
    ProgramProcess first(home.path(), appId);
    ASSERT_TRUE(WaitForMainWindow(settings, std::chrono::seconds(40)));
    ProgramProcess second(home.path(), appId, refused, "", false, home.path() + "second.txt");
    EXPECT_EQ(second.Wait(std::chrono::seconds(20)), kExitUsage);
    EXPECT_NE(home.Read("second.txt").find("javascript:alert(1)"), std::string::npos) << home.Read("second.txt");
    EXPECT_EQ(first.Wait(std::chrono::seconds(0)), -1);
    first.Signal(SIGTERM);
    EXPECT_EQ(first.Wait(std::chrono::seconds(30)), 0);
}

TEST(Process, ASessionBusThatCannotBeReachedIsDoneWithoutAndSaidSo) {
    // The web engine's sandbox cannot make a place for a bus in a folder that is not there.
    test::TempDir home;
    const std::string picture = home.path() + "shot.png";
    ProgramProcess program(home.path(), "org.quorvel.ProcessTestNoBus" + std::to_string(getpid()),
                           {"--screenshot", picture}, "", false, home.path() + "errors.txt",
                           {{"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + home.path() + "missing/bus"}});
    EXPECT_EQ(program.Wait(std::chrono::seconds(60)), 0);
    EXPECT_EQ(home.Read("shot.png").substr(0, 4), "\x89PNG");
    EXPECT_NE(home.Read("errors.txt").find("session bus"), std::string::npos) << home.Read("errors.txt");
}

// A session bus that takes connections and never says a word: a listening socket whose
// connections queue up unanswered, as they do at a bus that hangs.
class SilentBus {
public:
    explicit SilentBus(const std::string& path) : address_("unix:path=" + path) {
        fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un where{};
        where.sun_family = AF_UNIX;
        path.copy(where.sun_path, sizeof where.sun_path - 1);
        listening_ =
            fd_ >= 0 && bind(fd_, reinterpret_cast<sockaddr*>(&where), sizeof where) == 0 && listen(fd_, 8) == 0;
    }
    ~SilentBus() {
        for (const int client : clients_) close(client);
        if (fd_ >= 0) close(fd_);
    }
    SilentBus(const SilentBus&) = delete;
    SilentBus& operator=(const SilentBus&) = delete;
    [[nodiscard]] bool listening() const { return listening_; }
    [[nodiscard]] const std::string& address() const { return address_; }
    // Waits for a program to connect, and keeps the connection open without answering.
    bool WaitForCaller(std::chrono::seconds limit) {
        pollfd incoming{fd_, POLLIN, 0};
        if (poll(&incoming, 1, static_cast<int>(std::chrono::milliseconds(limit).count())) != 1) return false;
        const int client = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client >= 0) clients_.push_back(client);
        return client >= 0;
    }

private:
    std::string address_;
    int fd_ = -1;
    bool listening_ = false;
    std::vector<int> clients_;
};

// GDBus's handshake has no deadline: such a bus held the start before any window for good, and
// SIGTERM with it. Now the start gives up on the bus after a few seconds and says so, and a
// SIGTERM meanwhile ends the start at once, before anything is written.
TEST(Process, ASessionBusThatNeverAnswersIsDoneWithoutAndSigtermStillEndsTheStart) {
    {
        test::TempDir home;
        SilentBus bus(home.path() + "bus");
        ASSERT_TRUE(bus.listening());
        const std::string picture = home.path() + "shot.png";
        ProgramProcess program(home.path(), "org.quorvel.ProcessTestSilentBus" + std::to_string(getpid()),
                               {"--screenshot", picture}, "", false, home.path() + "errors.txt",
                               {{"DBUS_SESSION_BUS_ADDRESS", bus.address()}});
        EXPECT_EQ(program.Wait(std::chrono::seconds(60)), 0);
        EXPECT_EQ(home.Read("shot.png").substr(0, 4), "\x89PNG");
        EXPECT_NE(home.Read("errors.txt").find("did not answer"), std::string::npos) << home.Read("errors.txt");
    }
    {
        test::TempDir home;
        SilentBus bus(home.path() + "bus");
        ASSERT_TRUE(bus.listening());
        ProgramProcess program(home.path(), "org.quorvel.ProcessTestSilentBusTerm" + std::to_string(getpid()), {}, "",
                               false, "", {{"DBUS_SESSION_BUS_ADDRESS", bus.address()}});
        ASSERT_TRUE(bus.WaitForCaller(std::chrono::seconds(30)));
        program.Signal(SIGTERM);
        EXPECT_EQ(program.Wait(std::chrono::seconds(30)), 0);
        // Ended while it waited for the bus: the start never reached its first setting.
        EXPECT_FALSE(g_file_test((home.path() + ".config/VADU/settings.ini").c_str(), G_FILE_TEST_EXISTS));
    }
}

// Whether a top-level window of the display has this title (other processes' windows too).
bool WindowTitled(const std::string& title) { return test::TopLevelWindows().Titled(title); }

// Waits until a top-level window of the display has this title; or, when a program is given,
// until it has ended without one.
bool WaitForWindowTitled(const std::string& title, std::chrono::seconds limit,
                         const ProgramProcess* program = nullptr) {
    test::TopLevelWindows windows;
    bool found = false;
    test::RunUntilEvent(
        [&] {
            found = windows.Titled(title);
            return found || (program && program->ended());
        },
        limit);
    return found;
}

// A web sandbox that cannot start (bubblewrap refused its mounts, as in a chroot): the engine
// ended the whole program with SIGTRAP and no word. The sandbox is tried before any page, and
// the start ends saying why, in a message box and on standard error, with no page shown
// unsandboxed. The engine starts its sandbox from a fixed path (/usr/bin/bwrap), not through
// PATH, so the failing stand-in takes that path for the program alone: bound over it in a mount
// namespace of the program's own.
TEST(Process, AWebSandboxThatCannotStartEndsTheStartSayingWhy) {
    test::TempDir home;
    const std::string fake = home.Write(
        "bwrap", "#!/bin/sh\necho \"bwrap: Can't mount proc on /newroot/proc: Operation not permitted\" >&2\nexit 1\n");
    ASSERT_EQ(chmod(fake.c_str(), 0755), 0);
    // unshare -m, then the stand-in bound over the engine's sandbox program, then the command.
    const std::vector<std::string> front{
        "/usr/bin/unshare", "-m", "--", "/bin/sh", "-c", "mount --bind \"$0\" /usr/bin/bwrap && exec \"$@\"", fake};
    {
        // Making a mount namespace takes the right to (root here); without it there is no test.
        std::vector<gchar*> argv;
        for (const auto& a : front) argv.push_back(const_cast<gchar*>(a.c_str()));
        argv.push_back(const_cast<gchar*>("/usr/bin/bwrap"));
        argv.push_back(nullptr);
        g_autofree gchar* err = nullptr;
        gint status = 0;
        if (!g_spawn_sync(nullptr, argv.data(), nullptr, G_SPAWN_DEFAULT, nullptr, nullptr, nullptr, &err, &status,
                          nullptr) ||
            std::string(err ? err : "").find("Can't mount proc") == std::string::npos)
            GTEST_SKIP() << "no mount namespace of its own can be made here: " << (err ? err : "");
    }
    ProgramProcess program(home.path(), "org.quorvel.ProcessTestSandbox" + std::to_string(getpid()), {}, "", false,
                           home.path() + "errors.txt", {}, front);
    ASSERT_TRUE(program.started());
    const bool told = WaitForWindowTitled("Error Loading Program", std::chrono::seconds(30), &program);
    EXPECT_TRUE(told);
    EXPECT_FALSE(WindowTitled("Quorvel - "));
    program.Signal(SIGTERM);  // closes the message box as its Cancel would
    EXPECT_EQ(program.Wait(std::chrono::seconds(30)), 1);
    const std::string errors = home.Read("errors.txt");
    EXPECT_NE(errors.find("web sandbox cannot start"), std::string::npos) << errors;
    EXPECT_NE(errors.find("Can't mount proc on /newroot/proc"), std::string::npos) << errors;
}

// The desktop entry's actions start quorvel --search and --edit-home-page: the running copy opens
// the window, and the start ends at once without running a copy of its own.
TEST(Process, ADesktopActionOpensItsWindowInTheRunningCopy) {
    test::TempDir home;
    KeyFileSettings settings(home.path() + ".config");
    const std::string appId = "org.quorvel.ProcessTestAction" + std::to_string(getpid());
    ProgramProcess first(home.path(), appId);
    ASSERT_TRUE(first.started());
    ASSERT_TRUE(WaitForMainWindow(settings, std::chrono::seconds(40)));
    const std::string before = home.Read(".config/VADU/settings.ini");

    ProgramProcess search(home.path(), appId, {"--search"});
    EXPECT_EQ(search.Wait(std::chrono::seconds(20)), 0);
    EXPECT_TRUE(WaitForWindowTitled("Quorvel - Categories/Sites Search", std::chrono::seconds(20)));
    ProgramProcess editor(home.path(), appId, {"--edit-home-page"});
    EXPECT_EQ(editor.Wait(std::chrono::seconds(20)), 0);
    EXPECT_TRUE(WaitForWindowTitled("Home Page Editor", std::chrono::seconds(20)));
    EXPECT_EQ(home.Read(".config/VADU/settings.ini"), before);

    first.Signal(SIGTERM);
    EXPECT_EQ(first.Wait(std::chrono::seconds(30)), 0);
}

TEST(Process, AFailedInstanceTestSaysSoAndWritesNothing) {
    test::TempDir home;
    const std::string appId = "org.quorvel.ProcessTestTaken" + std::to_string(getpid());
    // Something else holds the program's name on the bus and does not answer for it.
    g_autoptr(GDBusConnection) bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    ASSERT_NE(bus, nullptr);
    const auto callBus = [bus = bus, &appId](const char* method, GVariant* arguments) {
        g_autoptr(GVariant) reply =
            g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                        method, arguments, nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
        return reply != nullptr;
    };
    ASSERT_TRUE(callBus("RequestName", g_variant_new("(su)", appId.c_str(), 4u)));

    ProgramProcess program(home.path(), appId);
    ASSERT_TRUE(program.started());
    const bool shown = WaitForWindowTitled("Error Loading Program", std::chrono::seconds(30), &program);
    EXPECT_TRUE(shown);
    EXPECT_FALSE(g_file_test((home.path() + ".config/VADU/settings.ini").c_str(), G_FILE_TEST_EXISTS));

    EXPECT_TRUE(callBus("ReleaseName", g_variant_new("(s)", appId.c_str())));
}

TEST(Process, ASigtermBeforeTheFirstWindowClosesTheProgramLikeALaterOne) {
    test::TempDir home;
    const std::string appId = "org.quorvel.EarlyTerm" + std::to_string(getpid());
    ProgramProcess program(home.path(), appId, {}, "", true);
    ASSERT_TRUE(program.started());
    program.Signal(SIGTERM);
    // Not 143 (the default action) and not still running with the signal held back.
    EXPECT_EQ(program.Wait(std::chrono::seconds(40)), 0);
}

// Waits until the server has been asked for path.
bool WaitForRequest(const test::LoopbackServer& server, const std::string& path, std::chrono::seconds limit,
                    test::LoopbackServer::Request* request = nullptr) {
    return test::RunUntilEvent([&] { return server.Seen(path, request); }, limit);
}

test::LoopbackServer::Response Page(const test::LoopbackServer::Request&) {
    return {200, "text/html", {}, "<html><head><title>t</title></head><body>page</body></html>"};
}

TEST(Process, AddressesOnTheCommandLineOpenInTheMainWindowOfTheRunningCopy) {
    test::TempDir home;
    KeyFileSettings settings(home.path() + ".config");
    const std::string appId = "org.quorvel.ProcessTestOpen" + std::to_string(getpid());
    test::LoopbackServer server(&Page);
    // A local page that shows it was opened by asking the server for its picture.
    home.Write("pages/local page.htm",
               "<html><body><img src=\"" + server.URL("/from-local-page.png") + "\"></body></html>");

    ProgramProcess first(home.path(), appId, {server.URL("/first?x=1")});
    ASSERT_TRUE(first.started());
    ASSERT_TRUE(WaitForMainWindow(settings, std::chrono::seconds(40)));
    EXPECT_TRUE(WaitForRequest(server, "/first?x=1", std::chrono::seconds(30)));
    const std::string before = home.Read(".config/VADU/settings.ini");

    // A later start hands its address to the running copy and ends; a relative path is taken in
    // the folder that start was made in. A refused address is passed over for the next one.
    ProgramProcess second(home.path(), appId, {"javascript:alert(1)", "local page.htm", server.URL("/third")},
                          home.path() + "pages");
    EXPECT_EQ(second.Wait(std::chrono::seconds(20)), 0);
    EXPECT_TRUE(WaitForRequest(server, "/from-local-page.png", std::chrono::seconds(30)));
    EXPECT_FALSE(server.Seen("/third"));  // only the first address opens
    EXPECT_EQ(home.Read(".config/VADU/settings.ini"), before);

    first.Signal(SIGTERM);
    EXPECT_EQ(first.Wait(std::chrono::seconds(30)), 0);
}

TEST(Process, AFileNamedLikeAnOptionOpensAfterTheEndOfOptions) {
    test::TempDir home;
    KeyFileSettings settings(home.path() + ".config");
    const std::string appId = "org.quorvel.ProcessTestDash" + std::to_string(getpid());
    test::LoopbackServer server(&Page);
    home.Write("pages/-dash.htm", "<html><body><img src=\"" + server.URL("/from-dash-page.png") + "\"></body></html>");

    ProgramProcess first(home.path(), appId, {"--", "-dash.htm"}, home.path() + "pages");
    ASSERT_TRUE(first.started());
    ASSERT_TRUE(WaitForMainWindow(settings, std::chrono::seconds(40)));
    EXPECT_TRUE(WaitForRequest(server, "/from-dash-page.png", std::chrono::seconds(30)));

    first.Signal(SIGTERM);
    EXPECT_EQ(first.Wait(std::chrono::seconds(30)), 0);
}

TEST(Process, ACookieASiteSetIsSentBackAfterARestart) {
    test::TempDir home;
    KeyFileSettings settings(home.path() + ".config");
    const std::string appId = "org.quorvel.ProcessTestCookie" + std::to_string(getpid());
    test::LoopbackServer server([](const test::LoopbackServer::Request& request) {
        test::LoopbackServer::Response r;
        if (request.path == "/sign-in") {
            r.headers = {{"Set-Cookie", "session=signed-in; Max-Age=86400; Path=/"}};
            // Asked for once the response (and its cookie) has been taken in.
            r.body = "<html><body><img src=\"/after-sign-in.png\"></body></html>";
        } else {
            r.body = "<html><body>page</body></html>";
        }
        return r;
    });
    auto cookie = [](const test::LoopbackServer::Request& r) {
        auto it = r.headers.find("cookie");
        return it == r.headers.end() ? std::string() : it->second;
    };

    {
        ProgramProcess first(home.path(), appId, {server.URL("/sign-in")});
        ASSERT_TRUE(WaitForMainWindow(settings, std::chrono::seconds(40)));
        test::LoopbackServer::Request after;
        ASSERT_TRUE(WaitForRequest(server, "/after-sign-in.png", std::chrono::seconds(30), &after));
        EXPECT_EQ(cookie(after), "session=signed-in");
        first.Signal(SIGTERM);
        ASSERT_EQ(first.Wait(std::chrono::seconds(30)), 0);
    }
    EXPECT_FALSE(home.Read(".local/share/quorvel/cookies.sqlite").empty());

    ProgramProcess second(home.path(), appId, {server.URL("/again")});
    test::LoopbackServer::Request again;
    ASSERT_TRUE(WaitForRequest(server, "/again", std::chrono::seconds(40), &again));
    EXPECT_EQ(cookie(again), "session=signed-in");
    second.Signal(SIGTERM);
    EXPECT_EQ(second.Wait(std::chrono::seconds(30)), 0);
}

}  // namespace
}  // namespace quorvel
