/*
 * Starts the tool with posix_spawn, gives it its input through one pipe and collects its two
 * output streams through two others. The input is written and closed first; then a poll loop reads
 * both streams until they end or the time is up, and last the child is reaped for its exit status.
 * The caller is blocked for the whole run. The exit code is -1 when the child could not be started
 * or was ended by a signal.
 */
#include "ToolRun.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

extern char** environ;

namespace quorvel::test {

ToolRun RunTool(const std::vector<std::string>& args, const std::string& input) {
    const std::string tool = QUORVEL_DIRECTORY_TOOL;
    // The pointers borrow from tool and args, which both outlive the spawn. The list must end with
    // a null pointer.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(tool.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    int inPipe[2], outPipe[2], errPipe[2];
    if (pipe(inPipe) != 0 || pipe(outPipe) != 0 || pipe(errPipe) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, inPipe[0], 0);
    // If the child kept the write end of its own input, it would never see the end of that input.
    posix_spawn_file_actions_addclose(&actions, inPipe[1]);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
    posix_spawn_file_actions_addclose(&actions, outPipe[0]);
    posix_spawn_file_actions_addclose(&actions, errPipe[0]);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, tool.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must give up the child's ends. While it held a write end of an output pipe, read
    // would never report the end and the loop would run until the deadline.
    close(inPipe[0]);
    close(outPipe[1]);
    close(errPipe[1]);
    // Test inputs are far smaller than a pipe's buffer: written whole before any output is read.
    if (spawned == 0 && !input.empty() &&
        write(inPipe[1], input.data(), input.size()) != static_cast<ssize_t>(input.size())) {
        ADD_FAILURE() << "cannot give quorvel-directory its input";
    }
    close(inPipe[1]);
    ToolRun run;
    if (spawned != 0) {
        close(outPipe[0]);
        close(errPipe[0]);
        ADD_FAILURE() << "cannot start " << tool;
        return run;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    std::string* sinks[2] = {&run.out, &run.err};
    int open = 2;
    // Both streams are drained together: a child that filled one pipe while the parent waited on
    // the other would stall.
    while (open > 0) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            kill(pid, SIGKILL);
            ADD_FAILURE() << "quorvel-directory did not finish in time";
            break;
        }
        if (poll(fds, 2, static_cast<int>(left.count())) < 0) break;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
            char buffer[4096];
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                sinks[i]->append(buffer, static_cast<std::size_t>(n));
            } else {
                close(fds[i].fd);
                // poll ignores a negative descriptor, so a finished stream no longer wakes the
                // loop.
                fds[i].fd = -1;
                --open;
            }
        }
    }
    // Streams are still open here if the loop was left early, for instance at the deadline.
    for (const pollfd& fd : fds) {
        if (fd.fd >= 0) close(fd.fd);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

}  // namespace quorvel::test
