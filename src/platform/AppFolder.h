#pragma once

#include <string>
#include <string_view>

namespace quorvel {

// The folder of the running executable, always ending with '/'. Installation files are named by
// appending a bare file name to it.
[[nodiscard]] std::string ApplicationFolder();

// The part of an executable path up to and including its last '/'.
[[nodiscard]] std::string FolderOf(std::string_view executablePath);

}  // namespace quorvel
