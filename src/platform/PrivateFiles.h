#pragma once

#include <string>

#include "common/Result.h"

// Files that hold what is the user's alone (cookies, the web engine's data and cache): no other
// user of the computer may read them, whatever the umask or an earlier version left behind.
namespace quorvel {

// Makes folder, and any missing folder above it, for its owner alone (0700); an existing folder
// that others may read or enter is narrowed to its owner. A link to a folder is followed.
// Errors (75) name the folder and the reason.
Status EnsurePrivateFolder(const std::string& folder);

// Makes path an empty file for its owner alone (0600) when nothing is there; an existing file
// that others may read or write is narrowed to its owner. Its content is never touched. Anything
// but a regular file (a link, a folder, a FIFO) is left alone and reported (75).
Status EnsurePrivateFile(const std::string& path);

}  // namespace quorvel
