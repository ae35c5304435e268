#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace quorvel {

// The processes this process has started, and those they started in turn (a sandbox's helpers
// and what runs inside them), whose command name is command (as the system keeps it: the first
// 15 bytes of the program's name).
[[nodiscard]] std::vector<pid_t> DescendantProcesses(std::string_view command);
// The memory a process holds in RAM, in bytes; nothing once it has gone.
[[nodiscard]] std::optional<std::uint64_t> ResidentMemory(pid_t pid);
// Ends a process found by DescendantProcesses at once (SIGKILL), once its command name is still
// command (its number is not some later process's); false when it was gone.
bool KillProcess(pid_t pid, std::string_view command);

}  // namespace quorvel
