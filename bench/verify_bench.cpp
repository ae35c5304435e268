// verify_bench: `quorvel-directory verify` over 2,000 sites served on loopback, half of them
// answering after 100 ms, with the default jobs and politeness (a few requests at once to one
// host, spaced out). The sites are spread over 250 addresses 127.0.0.2 to 127.0.0.251 (which
// answer on Linux without any set-up), as a real directory spreads over many hosts, so that
// the pace per host is not what bounds the run.
//
// Only the delayed sites wait: the ideal is delayed sites x delay / jobs, and the last line
// reads "verify/ideal ratio: X", the time taken over that.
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
constexpr int kHosts = 250;
constexpr auto kDelay = 100ms;

}  // namespace

int main() {
    std::vector<std::string> hosts;
    for (int i = 0; i < kHosts; ++i) hosts.push_back("127.0.0." + std::to_string(i + 2));
    quorvel::test::VerifyServer server(
        [](const std::string&, const std::string& path) {
            quorvel::test::VerifyServer::Reply reply;
            if (path.starts_with("/slow/")) reply.delay = kDelay;
            return reply;
        },
        hosts);
    const std::string folder = (std::filesystem::temp_directory_path() / "quorvel-verify-bench/").string();
    std::filesystem::create_directories(folder);
    const std::string source = folder + "directory.txt";
    {
        std::ofstream out(source, std::ios::binary);
        for (int i = 0; i < kSites; ++i) {
            if (i % 20 == 0) out << "[Category " << i / 20 << "]\n";
            const std::string path = (i % 2 ? "/slow/" : "/fast/") + std::to_string(i);
            out << "  " << server.URL(path, i % kHosts) << " | Site " << i << "\n";
        }
    }

    const std::string tool = QUORVEL_DIRECTORY_TOOL;
    const char* argv[] = {tool.c_str(), "verify", source.c_str(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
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
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    posix_spawn_file_actions_destroy(&actions);
    std::filesystem::remove_all(folder);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "verify did not find every site ok (status %d)\n", status);
        return 1;
    }

    const quorvel::CheckOptions defaults;
    const double jobs = defaults.jobs;
    const double delay = std::chrono::duration<double>(kDelay).count();
    const int delayed = kSites / 2;
    const double ideal = delayed * delay / jobs;
    const double pace = (kSites + kHosts - 1) / kHosts * std::chrono::duration<double>(defaults.hostDelay).count();
    std::printf(
        "sites: %d on %d hosts of 127.0.0.0/8, %d answering after %.0f ms; jobs: %.0f, per host: %u at once, "
        "%lld ms apart\n",
        kSites, kHosts, delayed, delay * 1000, jobs, defaults.perHost,
        static_cast<long long>(defaults.hostDelay.count()));
    std::printf("verify: %.2f s\n", seconds);
    std::printf("one host's sites at its pace: %.2f s\n", pace);
    std::printf("ideal (delayed sites x delay / jobs): %.2f s\n", ideal);
    std::printf("verify/ideal ratio: %.2f\n", seconds / ideal);
    return 0;
}
