/*
 * Tests the search command of the built directory tool from outside, as a separate process. The
 * fixture packs a source text into the two data files of a temporary directory; RunTool then
 * starts the tool on that directory and collects its exit code, standard output and standard
 * error. A test must call Pack before RunTool unless it wants the directory to be without data.
 */
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "SearchFixture.h"
#include "directory/DirectorySource.h"
#include "support/TempDir.h"

extern char** environ;

namespace quorvel {
namespace {

// An exit code of -1 means that the tool did not start or did not exit normally, for instance
// because a signal ended it.
struct ToolRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs the built quorvel-directory with an argument vector and gives it 30 seconds.
ToolRun RunTool(const std::vector<std::string>& args) {
    const std::string tool = QUORVEL_DIRECTORY_TOOL;
    std::vector<char*> argv;
    // posix_spawn takes pointers to non-const char. They point into tool and args, which both
    // outlive the call, and a null pointer must end the array.
    argv.push_back(const_cast<char*>(tool.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    int outPipe[2], errPipe[2];
    if (pipe(outPipe) != 0 || pipe(errPipe) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
    // The child has no use for the read ends; it writes through descriptors 1 and 2.
    posix_spawn_file_actions_addclose(&actions, outPipe[0]);
    posix_spawn_file_actions_addclose(&actions, errPipe[0]);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, tool.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must close its write ends, or the pipes would never report end of file and the
    // loop below would run until the deadline.
    close(outPipe[1]);
    close(errPipe[1]);
    ToolRun run;
    if (spawned != 0) {
        close(outPipe[0]);
        close(errPipe[0]);
        ADD_FAILURE() << "cannot start " << tool;
        return run;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Both pipes are read in turn as data arrives. Reading one to its end first could block the
    // tool once the other pipe is full.
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    std::string* sinks[2] = {&run.out, &run.err};
    int open = 2;
    while (open > 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            kill(pid, SIGKILL);
            ADD_FAILURE() << "quorvel-directory did not finish in time";
            break;
        }
        // A timeout returns 0 and marks no descriptor, so the loop comes round again and the
        // deadline check above ends it.
        if (poll(fds, 2, static_cast<int>(left.count())) < 0) break;
        for (int i = 0; i < 2; ++i) {
            // A hang-up is handled like data: reads go on until one returns 0, so output still in
            // the pipe is not lost.
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
            char buffer[4096];
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                sinks[i]->append(buffer, static_cast<std::size_t>(n));
            } else {
                close(fds[i].fd);
                // poll skips negative descriptors, and the clean-up after the loop uses the same
                // mark to avoid closing twice.
                fds[i].fd = -1;
                --open;
            }
        }
    }
    for (const pollfd& fd : fds) {
        if (fd.fd >= 0) close(fd.fd);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

class SearchTool : public ::testing::Test {
protected:
    void Pack(const std::string& source) {
        auto packed = PackSource(source);
        // A failed ASSERT leaves only Pack, not the test that called it.
        ASSERT_TRUE(packed.ok()) << packed.error().text();
        dir.Write("Links1.dat", packed.value().links1);
        dir.Write("Links2.dat", packed.value().links2);
    }
    test::TempDir dir;
};

TEST_F(SearchTool, PrintsResultsInListOrderThenTheCount) {
    Pack(test::kSearchFixtureSource);
    struct Case {
        std::vector<std::string> args;
        std::string out;
    };
    // Each result is a line of title, tab and address. The empty category has no address of its
    // own and prints its title in both places.
    const Case cases[] = {
        {{"bbc"}, "BBC News\thttps://www.bbc.co.uk/news\nBitesize\thttps://www.bbc.co.uk/bitesize\nSites Found: 2\n"},
        {{"", "--preferred"}, "*P:CNN\thttps://www.cnn.com/\n*P:Wikipedia\thttps://en.wikipedia.org/\nSites Found: 2\n"},
        {{"acme", "--sponsored", "--preferred"}, "*S:Acme Tools\thttps://www.sponsor.example/\nSites Found: 1\n"},
        {{"news"}, "BBC News\thttps://www.bbc.co.uk/news\nEmpty News Corner\tEmpty News Corner\nSites Found: 2\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"search", dir.path()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const ToolRun run = RunTool(args);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out, c.out);
    }
}

// Finding nothing is a success with exit code 0, a refused request gives 1 and an unknown option
// gives 2. Messages go to standard error, so standard output holds only results and the count.
TEST_F(SearchTool, ReportsNoMatchAndRefusesAnEmptyRequest) {
    Pack(test::kSearchFixtureSource);
    ToolRun run = RunTool({"search", dir.path(), "zzz"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "Sites Found: 0\n");
    EXPECT_NE(run.err.find("No matches found"), std::string::npos);

    run = RunTool({"search", dir.path(), ""});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("Invalid Search Request"), std::string::npos);

    run = RunTool({"search", dir.path(), "x", "--bold"});
    EXPECT_EQ(run.exitCode, 2);
}

// With 650 matches the question would come up at 300 and at 600, yet the tool must print all of
// them without waiting for an answer.
TEST_F(SearchTool, NeverStopsAtTheContinueQuestion) {
    Pack(test::ManySitesSource(650));
    const ToolRun run = RunTool({"search", dir.path(), "site"});
    EXPECT_EQ(run.exitCode, 0);
    // The first line takes 34 characters with its line break, so 40 reach six characters into the
    // second line.
    EXPECT_EQ(run.out.substr(0, 40), "Site 00001\thttps://many.example/1\nSite 0");
    const std::string last = "Site 00650\thttps://many.example/650\nSites Found: 650\n";
    ASSERT_GE(run.out.size(), last.size());
    EXPECT_EQ(run.out.substr(run.out.size() - last.size()), last);
}

TEST_F(SearchTool, ReportsABrokenDirectory) {
    // Pack is not called here, so the directory exists but has no data files to load.
    const ToolRun run = RunTool({"search", dir.path(), "x"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("QVL: TreeLoad Error"), std::string::npos);
}

}  // namespace
}  // namespace quorvel
