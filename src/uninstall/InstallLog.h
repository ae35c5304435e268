#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/Result.h"

// St6unst.log, the installation log that the install writes into the application folder and
// the remover st6unst reads. Plain UTF-8 text, one entry per line ending with LF:
//
//   # a comment; comment lines and blank lines are skipped
//   PREFIX /usr/local                      once, before every other entry
//   FILE /usr/local/lib/quorvel/quorvel    a file (or symbolic link) that the install created
//   DIR /usr/local/lib/quorvel             a folder that the install created
//   PREFIXDIR /home/u/opt                  the prefix, or a folder above it, that the install created
//
// A keyword, one space, then an absolute path taken to the end of the line as it stands. Paths
// are the final ones, under the real prefix, also when the install went into a staging DESTDIR.
// The log does not list itself.
namespace quorvel {

struct InstallLog {
    std::string prefix;
    std::vector<std::string> files;
    std::vector<std::string> folders;
    std::vector<std::string> prefixFolders;
};

inline constexpr std::string_view kInstallLogName = "St6unst.log";

// True for an absolute path without empty, "." or ".." components and without a trailing '/'
// ("/" itself is normal).
[[nodiscard]] bool IsNormalAbsolutePath(std::string_view path);

// True when path names something strictly inside prefix (both normal).
[[nodiscard]] bool IsInsidePrefix(std::string_view path, std::string_view prefix);

// True when path is prefix itself or a folder above it, "/" excepted (both normal).
//   IsPrefixOrAbove("/h/u", "/h/u/opt") == true;  IsPrefixOrAbove("/h/u/o", "/h/u/opt") == false
[[nodiscard]] bool IsPrefixOrAbove(std::string_view path, std::string_view prefix);

// Reads a log's text. Anything that is not exactly the format above, and any entry that is not
// a normal path strictly inside the prefix (for PREFIXDIR: the prefix or a folder above it),
// refuses the whole log: the error says which line.
[[nodiscard]] Result<InstallLog> ParseInstallLog(std::string_view text);

}  // namespace quorvel
