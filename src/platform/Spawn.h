#pragma once

#include <string>
#include <vector>

#include "common/Result.h"

namespace quorvel {

// Starts argv[0] with these arguments, without a shell and without waiting for it; it inherits
// the environment and runs on after this process has ended.
Status StartProgram(const std::vector<std::string>& argv);

}  // namespace quorvel
