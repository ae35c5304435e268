// verify and diff: the commands that tell a curator what became of the sites, and what changed
// between two editions of the directory.
#include <iostream>
#include <string>
#include <vector>

#include "DirectoryDiff.h"
#include "DirectoryInput.h"
#include "ToolCommands.h"

namespace quorvel {
namespace {

constexpr int kTrouble = 2;  // a directory that cannot be read, or bad options

constexpr const char* kDiffUsage = "Usage: quorvel-directory diff OLD NEW   (each a folder or a source file)\n";

// Hands back kTrouble so that a caller can report and leave in one return statement. The usage is
// added for bad options only.
int Trouble(const std::string& message, const char* usage = nullptr) {
    std::cerr << "quorvel-directory: " << message << "\n";
    if (usage) std::cerr << usage;
    return kTrouble;
}

int Diff(const std::vector<std::string>& args) {
    if (args.size() != 3) return Trouble("diff takes two directories or source files", kDiffUsage);
    auto before = LoadDirectoryOrSource(args[1]);
    if (!before) {
        std::cerr << before.error().description << "\n";
        return kTrouble;
    }
    auto after = LoadDirectoryOrSource(args[2]);
    if (!after) {
        std::cerr << after.error().description << "\n";
        return kTrouble;
    }
    const DirectoryDiff diff = DiffDirectories(before.value().tree, after.value().tree);
    std::cout << diff.listing;
    return diff.same ? 0 : 1;
}

}  // namespace

int RunCuratorCommand(const std::vector<std::string>& args) {
    if (!args.empty() && args[0] == "verify") return RunVerifyCommand(args);
    if (!args.empty() && args[0] == "diff") return Diff(args);
    return -1;
}

}  // namespace quorvel
