#pragma once

#include <cstdint>

namespace quorvel {

// How much memory the process behind one page may use before it is ended (and the window shows
// that the page used too much memory): half of the machine's memory, so one runaway page cannot
// take the desktop with it, never less than kMinimumWebProcessMemoryMB.
inline constexpr unsigned kMinimumWebProcessMemoryMB = 512;
// The engine's thresholds, as parts of the limit: from half of it on it lets go of its caches, from
// three quarters on of everything it can, so that a page that only holds much is not ended.
inline constexpr double kWebProcessConservativeThreshold = 0.5;
inline constexpr double kWebProcessStrictThreshold = 0.75;
// The process is ended when it reaches the limit itself.
inline constexpr double kWebProcessKillThreshold = 1.0;
// How often the engine looks at a process's memory, in seconds: a page that allocates fast
// would get far past the limit between the engine's usual looks, every 30 seconds. The engine
// measures at most once a second whatever this says.
inline constexpr double kWebProcessMemoryPollSeconds = 1.0;

// Our own look, as a backstop for a page that allocates faster than the engine's looks can
// follow (a gigabyte and more a second): the memory in RAM of each web process, every
// kWebProcessBackstopPollMs, and the process ended once it holds the limit and a quarter more.
// The engine acts first whenever it can, at the limit itself.
inline constexpr unsigned kWebProcessBackstopPollMs = 100;
inline constexpr double kWebProcessBackstopFactor = 1.25;
// Whether a web process holding residentBytes in RAM is past the backstop of limitMB (0: none).
[[nodiscard]] bool PastMemoryBackstop(std::uint64_t residentBytes, unsigned limitMB);

// The limit in megabytes for a machine with machineBytes of memory; 0 (no limit of ours) when
// the machine's memory is unknown. Example: 8 GiB gives 4096.
[[nodiscard]] unsigned WebProcessMemoryLimitMB(std::uint64_t machineBytes);

}  // namespace quorvel
