// `quorvel --clear-website-data` as a user runs it: what a page stored and the history of visited
// pages go, the report says what went, and a running copy keeps its data.
#include <gtest/gtest.h>

#include <glib.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <string>
#include <vector>

#include "history/HistoryDatabase.h"
#include "history/HistoryFiles.h"
#include "support/EventWait.h"
#include "support/LoopbackServer.h"
#include "support/ProgramProcess.h"
#include "support/TempDir.h"

namespace quorvel {
namespace {

// These helpers run the real program against a throwaway home folder, and the test drives them
// through one story. A first copy loads a page that stores a cookie and local storage, and a
// clearing run beside it must be refused. Once that copy has ended and a history with a backup has
// been planted, a second clearing run must remove everything and report it. A third run must find
// nothing left. The stages build on each other's files, so their order matters.
gchar** Environment(const std::string& home) {
    gchar** env = g_get_environ();
    env = g_environ_setenv(env, "HOME", home.c_str(), TRUE);
    env = g_environ_setenv(env, "XDG_CONFIG_HOME", (home + ".config").c_str(), TRUE);
    env = g_environ_setenv(env, "XDG_DATA_HOME", (home + ".local/share").c_str(), TRUE);
    env = g_environ_setenv(env, "XDG_CACHE_HOME", (home + ".cache").c_str(), TRUE);
    return env;
}

struct ToolRun {
    // Stays -1 when the program could not be spawned, a value no exit status or signal below can
    // produce.
    int status = -1;
    std::string out, err;
};

// Runs `quorvel --clear-website-data` to its end (at most a minute).
ToolRun ClearWebsiteData(const std::string& home, const std::string& appId) {
    const std::string exe = std::string(QUORVEL_APP_DIR) + "/quorvel";
    const std::string idOption = "--gapplication-app-id=" + appId;
    // The list borrows the text of exe and idOption, so both must outlive the spawn, and the
    // closing nullptr marks its end for GLib. The timeout tool is found through PATH because of
    // G_SPAWN_SEARCH_PATH.
    std::vector<const gchar*> argv{"timeout", "60", exe.c_str(), idOption.c_str(), "--clear-website-data", nullptr};
    g_auto(GStrv) env = Environment(home);
    g_autofree gchar* out = nullptr;
    g_autofree gchar* err = nullptr;
    gint wait = 0;
    g_autoptr(GError) error = nullptr;
    ToolRun run;
    if (g_spawn_sync(nullptr, const_cast<gchar**>(argv.data()), env, G_SPAWN_SEARCH_PATH, nullptr, nullptr, &out, &err,
                     &wait, &error)) {
        // The wait status is packed, so it is decoded as a shell would: an exit with 1 gives 1,
        // and an end by SIGKILL (9) gives 128 + 9 = 137.
        run.status = WIFEXITED(wait) ? WEXITSTATUS(wait) : 128 + WTERMSIG(wait);
        run.out = out ? out : "";
        run.err = err ? err : "";
    } else {
        ADD_FAILURE() << error->message;
    }
    return run;
}

TEST(ClearWebsiteData, RemovesWhatPagesStoredAndSaysWhatButNotUnderARunningCopy) {
    test::TempDir home;
    // The process id keeps test runs at the same time from meeting under one application id. The
    // running copy and the clearing runs must share this id, as the refusal is tested with it.
    const std::string appId = "org.quorvel.ClearTest" + std::to_string(getpid());
    test::LoopbackServer server([](const test::LoopbackServer::Request& request) {
        test::LoopbackServer::Response response;
        if (request.path == "/store") {
            // Max-Age makes this a persistent cookie, kept for a day. A session cookie would not
            // outlive the copy that received it, and the later report could not list it.
            response.headers.push_back({"Set-Cookie", "visit=1; Max-Age=86400; Path=/"});
            response.body =
                "<title>Store</title><script>localStorage.setItem('kept', 'yes');"
                "fetch('/stored');</script>stored";
        }
        return response;
    });

    // A running copy that stored a cookie and local storage for 127.0.0.1.
    test::ProgramProcess running(home.path(), appId, {server.URL("/store")});
    ASSERT_TRUE(running.started());
    // The page fetches /stored after setItem in the same script, so this request shows that local
    // storage was set and that the response with the cookie had arrived.
    test::RunUntilEvent([&] { return server.Seen("/stored"); }, std::chrono::seconds(60));
    EXPECT_TRUE(server.Seen("/stored"));

    const ToolRun refused = ClearWebsiteData(home.path(), appId);
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("Quorvel is running."), std::string::npos) << refused.err;
    EXPECT_EQ(refused.out, "");

    running.Signal(SIGTERM);
    if (running.Wait(std::chrono::seconds(30)) == -1) {
        running.Signal(SIGKILL);
        running.Wait(std::chrono::seconds(30));
        ADD_FAILURE() << "the running copy did not end";
    }

    // The history of visited pages goes too, and the copy of a damaged one set aside.
    const std::string data = home.path() + ".local/share/quorvel/";
    {
        // The block destroys the database object before the clearing run starts, so this process
        // no longer holds the history while the program removes it.
        HistoryDatabase history;
        ASSERT_NE(history.Open(data).state, HistoryOpening::State::Unavailable);
        ASSERT_TRUE(history.RecordVisit("https://example.org/", "Example", 1).ok());
    }
    home.Write(".local/share/quorvel/history.sqlite.bak", "damaged");
    // The sites' icons the engine kept for the copy that ran.
    const std::string icons = home.path() + ".cache/quorvel/icons/";
    // A folder that cannot be opened counts as 0, the same as an empty one.
    auto filesIn = [](const std::string& folder) {
        int count = 0;
        if (g_autoptr(GDir) dir = g_dir_open(folder.c_str(), 0, nullptr)) {
            while (g_dir_read_name(dir)) ++count;
        }
        return count;
    };
    // Without an icon here, the check for 0 after clearing would pass even if nothing had been
    // removed.
    EXPECT_GT(filesIn(icons), 0);

    const ToolRun cleared = ClearWebsiteData(home.path(), appId);
    EXPECT_EQ(cleared.status, 0) << cleared.err;
    EXPECT_NE(cleared.out.find("Removed the history of visited pages.\n"), std::string::npos) << cleared.out;
    EXPECT_FALSE(g_file_test(HistoryFile(data).c_str(), G_FILE_TEST_EXISTS));
    EXPECT_FALSE(g_file_test((HistoryFile(data) + ".bak").c_str(), G_FILE_TEST_EXISTS));
    EXPECT_NE(cleared.out.find("Removed the website data of 1 site:\n  127.0.0.1: cookies"), std::string::npos)
        << cleared.out;
    // Looked for apart from the line above, so the test does not depend on what the report lists
    // between the cookies and the local storage.
    EXPECT_NE(cleared.out.find("local storage"), std::string::npos) << cleared.out;
    EXPECT_NE(cleared.out.find("Removed the sites' icons.\n"), std::string::npos) << cleared.out;
    EXPECT_EQ(filesIn(icons), 0);

    // Clearing twice is no error. Comparing the whole output also shows that the first run left no
    // site data or history behind.
    const ToolRun again = ClearWebsiteData(home.path(), appId);
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.out, "Quorvel held no website data.\nQuorvel held no history of visited pages.\n");
}

}  // namespace
}  // namespace quorvel
