/*
 * Works out the memory limit of a web process and tests its use against it; 0 stands for unknown
 * or none.
 */
#include "browser/WebProcessMemory.h"

#include <algorithm>
#include <limits>

namespace quorvel {

unsigned WebProcessMemoryLimitMB(std::uint64_t machineBytes) {
    if (machineBytes == 0) return 0;
    const std::uint64_t half = machineBytes / 2 / (1024 * 1024);
    // A machine of 512 MiB has a half of 256, so the minimum, 512, is taken.
    const std::uint64_t limit = std::max<std::uint64_t>(half, kMinimumWebProcessMemoryMB);
    return static_cast<unsigned>(std::min<std::uint64_t>(limit, std::numeric_limits<unsigned>::max()));
}

bool PastMemoryBackstop(std::uint64_t residentBytes, unsigned limitMB) {
    if (limitMB == 0) return false;
    return static_cast<double>(residentBytes) > static_cast<double>(limitMB) * 1024 * 1024 * kWebProcessBackstopFactor;
}

}  // namespace quorvel
