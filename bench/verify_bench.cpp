// verify_bench: `quorvel-directory verify` over 2,000 sites served on 127.0.0.1, half of them
// answering after 100 ms, with the default number of jobs. The sites are spread over 100 ports
// (100 servers, as verify counts them), so that its share per server is not what bounds it.
//
// The last line reads "verify/ideal ratio: X": the time taken over sites x delay / jobs.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "SiteChecker.h"
#include "VerifyServer.h"

// Times one run of the external tool against a local server and prints how that compares with the
// time the delays alone would take. The server lives in this process and the tool in a child, so
// the server object has to outlast the wait for the child. A source file in a temporary folder
// carries the server's URLs to the tool. Timings are printed only when the child exits normally
// with status 0.
extern char** environ;

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int kSites = 2000;
constexpr int kPorts = 100;
constexpr auto kDelay = 100ms;

}  // namespace

int main() {
    quorvel::test::VerifyServer server(
        [](const std::string&, const std::string& path) {
            quorvel::test::VerifyServer::Reply reply;
            // The path alone picks the delay, so the prefixes written to the source file below
            // must match this test.
            if (path.starts_with("/slow/")) reply.delay = kDelay;
            return reply;
        },
        kPorts);
    const std::string folder = (std::filesystem::temp_directory_path() / "quorvel-verify-bench/").string();
    std::filesystem::create_directories(folder);
    const std::string source = folder + "directory.txt";
    {
        std::ofstream out(source, std::ios::binary);
        for (int i = 0; i < kSites; ++i) {
            if (i % 20 == 0) out << "[Category " << i / 20 << "]\n";
            const std::string path = (i % 2 ? "/slow/" : "/fast/") + std::to_string(i);
            // Sites go round the ports: site 101 is a slow one and uses port index 1, and each
            // index gets 20 sites.
            out << "  " << server.URL(path, i % kPorts) << " | Site " << i << "\n";
        }
    }

    const std::string tool = QUORVEL_DIRECTORY_TOOL;
    const char* argv[] = {tool.c_str(), "verify", source.c_str(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's output is discarded, so drawing to a terminal does not count in the time.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const auto start = Clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, tool.c_str(), &actions, nullptr, const_cast<char**>(argv), environ) != 0) {
        std::fprintf(stderr, "cannot start %s\n", tool.c_str());
        return 1;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // Read after the wait, so the time covers the child from start to exit.
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    posix_spawn_file_actions_destroy(&actions);
    std::filesystem::remove_all(folder);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "verify did not find every site ok (status %d)\n", status);
        return 1;
    }

    const double jobs = quorvel::CheckOptions{}.jobs;
    const double delay = std::chrono::duration<double>(kDelay).count();
    const double bound = kSites * delay / jobs;
    // Half the sites wait, so this is 1000 x 0.1 s / jobs against 2000 x 0.1 s / jobs above, and
    // its ratio is twice the final one.
    const double delayedBound = kSites / 2 * delay / jobs;
    std::printf("sites: %d on %d ports of 127.0.0.1, %d answering after %.0f ms; jobs: %.0f\n", kSites, kPorts,
                kSites / 2, delay * 1000, jobs);
    std::printf("verify: %.2f s\n", seconds);
    std::printf("only the delayed sites x delay / jobs: %.2f s (ratio %.2f)\n", delayedBound, seconds / delayedBound);
    std::printf("sites x delay / jobs: %.2f s\n", bound);
    std::printf("verify/ideal ratio: %.2f\n", seconds / bound);
    return 0;
}
