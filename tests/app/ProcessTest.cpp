// The real program as a user starts it: one running copy, and SIGTERM closing it in order.
#include <gtest/gtest.h>

#include <glib.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/KeyFileSettings.h"
#include "support/TempDir.h"

namespace quorvel {
namespace {

using Clock = std::chrono::steady_clock;

class ProgramProcess {
public:
    // holdTerm starts the program with SIGTERM blocked, so that a signal sent at once is still
    // pending when its own code first runs, however fast or slow the start is.
    ProgramProcess(const std::string& home, const std::string& appId, bool holdTerm = false) {
        const std::string exe = std::string(QUORVEL_APP_DIR) + "/quorvel";
        gchar** env = g_get_environ();
        env = g_environ_setenv(env, "HOME", home.c_str(), TRUE);
        env = g_environ_setenv(env, "XDG_CONFIG_HOME", (home + ".config").c_str(), TRUE);
        env = g_environ_setenv(env, "QUORVEL_TEST_APP_ID", appId.c_str(), TRUE);
        gchar* argv[] = {const_cast<gchar*>(exe.c_str()), nullptr};
        GError* error = nullptr;
        GSpawnChildSetupFunc setup = holdTerm ? BlockTerm : nullptr;
        started_ = g_spawn_async(nullptr, argv, env, G_SPAWN_DO_NOT_REAP_CHILD, setup, nullptr, &pid_, &error);
        if (error) {
            ADD_FAILURE() << error->message;
            g_error_free(error);
        }
        g_strfreev(env);
    }
    ~ProgramProcess() {
        if (started_ && !reaped_) {
            kill(pid_, SIGKILL);
            Wait(std::chrono::seconds(5));
        }
    }
    // The exit status, or -1 when the process is still running at the deadline.
    int Wait(std::chrono::seconds limit) {
        const auto deadline = Clock::now() + limit;
        while (Clock::now() < deadline) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                reaped_ = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return -1;
    }
    void Signal(int sig) { kill(pid_, sig); }
    [[nodiscard]] bool started() const { return started_; }

private:
    static void BlockTerm(gpointer) {
        sigset_t term;
        sigemptyset(&term);
        sigaddset(&term, SIGTERM);
        sigprocmask(SIG_BLOCK, &term, nullptr);
    }

    GPid pid_ = 0;
    bool started_ = false;
    bool reaped_ = false;
};

// Waits until the running copy has recorded its main window.
bool WaitForMainWindow(KeyFileSettings& settings, std::chrono::seconds limit) {
    const auto deadline = Clock::now() + limit;
    while (Clock::now() < deadline) {
        if (!settings.GetSetting(kAppName, kSectionData, kKeyHWnd, "").empty()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

TEST(Process, ASecondStartLeavesTheFirstAloneAndSigtermClosesInOrder) {
    test::TempDir home;
    KeyFileSettings settings(home.path() + ".config");
    const std::string appId = "org.quorvel.ProcessTest" + std::to_string(getpid());

    ProgramProcess first(home.path(), appId);
    ASSERT_TRUE(first.started());
    ASSERT_TRUE(WaitForMainWindow(settings, std::chrono::seconds(40)));
    EXPECT_FALSE(home.Read("Desktop/Quorvel.desktop").empty());  // made on the first start
    const std::string before = home.Read(".config/VADU/settings.ini");

    ProgramProcess second(home.path(), appId);
    EXPECT_EQ(second.Wait(std::chrono::seconds(20)), 0);
    EXPECT_EQ(home.Read(".config/VADU/settings.ini"), before);  // the second copy wrote nothing

    first.Signal(SIGTERM);
    EXPECT_EQ(first.Wait(std::chrono::seconds(30)), 0);
    EXPECT_EQ(settings.GetSetting(kAppName, kSectionData, kKeyHWnd, "absent"), "");
}

TEST(Process, ASigtermBeforeTheFirstWindowClosesTheProgramLikeALaterOne) {
    test::TempDir home;
    const std::string appId = "org.quorvel.EarlyTerm" + std::to_string(getpid());
    ProgramProcess program(home.path(), appId, true);
    ASSERT_TRUE(program.started());
    program.Signal(SIGTERM);
    // Not 143 (the default action) and not still running with the signal held back.
    EXPECT_EQ(program.Wait(std::chrono::seconds(40)), 0);
}

}  // namespace
}  // namespace quorvel
