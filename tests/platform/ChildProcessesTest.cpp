// The program's own descendant processes, found through the kernel's record of each thread's
// children, as a sandbox nests them: a child that starts a child of its own.
#include "platform/ChildProcesses.h"

#include <glib.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace quorvel {
namespace {

TEST(ChildProcesses, AGrandchildIsFoundMeasuredAndEnded) {
    // A shell that starts a process and waits for it, as a sandbox's helper
    // waits for the program inside it.
    const char* argv[] = {"/bin/sh", "-c", "sleep 60 & wait", nullptr};
    GPid shell = 0;
    ASSERT_TRUE(g_spawn_async(nullptr, const_cast<gchar**>(argv), nullptr, G_SPAWN_DO_NOT_REAP_CHILD, nullptr, nullptr,
                              &shell, nullptr));
    std::vector<pid_t> found;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while ((found = DescendantProcesses("sleep")).empty() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_TRUE(DescendantProcesses("quorvel-nothing").empty());
    EXPECT_EQ(std::find(found.begin(), found.end(), shell), found.end());  // the shell is "sh"
    const auto resident = ResidentMemory(found[0]);
    ASSERT_TRUE(resident.has_value());
    EXPECT_GT(*resident, 0u);

    EXPECT_FALSE(KillProcess(found[0], "sh"));  // not a process of that name
    EXPECT_TRUE(KillProcess(found[0], "sleep"));
    // The shell's wait ends with it, and the shell with that.
    int status = 0;
    EXPECT_EQ(waitpid(shell, &status, 0), shell);
    g_spawn_close_pid(shell);
    EXPECT_TRUE(DescendantProcesses("sleep").empty());
    EXPECT_FALSE(ResidentMemory(found[0]).has_value());
}

}  // namespace
}  // namespace quorvel
