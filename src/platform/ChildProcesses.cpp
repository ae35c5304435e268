#include "platform/ChildProcesses.h"

#include <glib.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace quorvel {

namespace {

std::string ReadSmallFile(const std::string& path) {
    gchar* contents = nullptr;
    gsize length = 0;
    if (!g_file_get_contents(path.c_str(), &contents, &length, nullptr)) return "";
    std::string text(contents, length);
    g_free(contents);
    return text;
}

// The children of pid, from every one of its threads (a child belongs to the thread that made it).
void AddChildren(pid_t pid, std::vector<pid_t>& into) {
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    GDir* dir = g_dir_open(tasks.c_str(), 0, nullptr);
    if (!dir) return;
    while (const gchar* tid = g_dir_read_name(dir)) {
        const std::string children = ReadSmallFile(tasks + "/" + tid + "/children");
        const char* p = children.c_str();
        while (true) {
            char* end = nullptr;
            const long child = std::strtol(p, &end, 10);
            if (end == p) break;
            into.push_back(static_cast<pid_t>(child));
            p = end;
        }
    }
    g_dir_close(dir);
}

std::string CommandName(pid_t pid) {
    std::string name = ReadSmallFile("/proc/" + std::to_string(pid) + "/comm");
    while (!name.empty() && name.back() == '\n') name.pop_back();
    return name;
}

}  // namespace

std::vector<pid_t> DescendantProcesses(std::string_view command) {
    std::vector<pid_t> all;
    AddChildren(getpid(), all);
    for (std::size_t i = 0; i < all.size(); ++i) AddChildren(all[i], all);
    std::vector<pid_t> named;
    for (pid_t pid : all) {
        if (CommandName(pid) == command) named.push_back(pid);
    }
    return named;
}

std::optional<std::uint64_t> ResidentMemory(pid_t pid) {
    // The second field: pages in RAM.
    const std::string statm = ReadSmallFile("/proc/" + std::to_string(pid) + "/statm");
    unsigned long long size = 0, resident = 0;
    if (std::sscanf(statm.c_str(), "%llu %llu", &size, &resident) != 2) return std::nullopt;
    return static_cast<std::uint64_t>(resident) * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
}

bool KillProcess(pid_t pid, std::string_view command) { return CommandName(pid) == command && kill(pid, SIGKILL) == 0; }

}  // namespace quorvel
