#pragma once

#include <optional>
#include <string>
#include <vector>

#include "directory/DirectoryTree.h"

namespace quorvel {
// Commands of quorvel-directory that other subsystems add (the search, for one). Returns the
// exit code, or -1 when args name no such command.
int RunExtraToolCommand(const std::vector<std::string>& args);
// verify and diff, the same way.
int RunCuratorCommand(const std::vector<std::string>& args);
// verify itself, args[0] being "verify".
int RunVerifyCommand(const std::vector<std::string>& args);

// The directory in dir as the program loads it; when it cannot be loaded, the program's own
// message goes to standard error and there is none.
std::optional<DirectoryTree> LoadForTool(const std::string& dir);
}  // namespace quorvel
