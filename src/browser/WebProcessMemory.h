#pragma once

#include <cstdint>

namespace quorvel {

// How much memory the process behind one page may use before it is ended (and the window shows
// that the page used too much memory): half of the machine's memory, so one runaway page cannot
// take the desktop with it, never less than kMinimumWebProcessMemoryMB. The engine's own
// thresholds below that limit (releasing caches, then more) stay as they are.
inline constexpr unsigned kMinimumWebProcessMemoryMB = 512;
// The process is ended when it reaches the limit itself.
inline constexpr double kWebProcessKillThreshold = 1.0;
// How often the engine looks at a process's memory, in seconds: a page that allocates fast
// would get far past the limit between the engine's usual looks, every 30 seconds.
inline constexpr double kWebProcessMemoryPollSeconds = 1.0;

// The limit in megabytes for a machine with machineBytes of memory; 0 (no limit of ours) when
// the machine's memory is unknown. Example: 8 GiB gives 4096.
[[nodiscard]] unsigned WebProcessMemoryLimitMB(std::uint64_t machineBytes);

}  // namespace quorvel
