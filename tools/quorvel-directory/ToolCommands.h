#pragma once

#include <string>
#include <vector>

namespace quorvel {
// Commands of quorvel-directory that other subsystems add (the search, for one). Returns the
// exit code, or -1 when args name no such command.
int RunExtraToolCommand(const std::vector<std::string>& args);
}  // namespace quorvel
