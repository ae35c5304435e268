#pragma once

#include <string>

namespace quorvel {

// The full path of the running executable, as /proc/self/exe names it (the real file, not a link
// to it, with no length limit); empty when it cannot be read.
[[nodiscard]] std::string ExecutablePath();

// The folder of the running executable, always ending with '/'. Installation files are named by
// appending a bare file name to it.
[[nodiscard]] std::string ApplicationFolder();

}  // namespace quorvel
