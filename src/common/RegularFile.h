#pragma once

#include <cstddef>
#include <string>

#include "common/ByteBuffer.h"
#include "common/Result.h"

// Reading the program's own files (the directory, settings.ini, home.htm, readme.txt) without
// trusting what stands at their path: a FIFO would block the open, a device such as /dev/zero
// would never end.
namespace quorvel {

// Large enough for any real directory file, small enough to fail before memory runs out.
inline constexpr std::size_t kRegularFileLimit = std::size_t{256} << 20;

// The whole content of the regular file at path (a symbolic link is followed). Errors: 53 "File
// not found: <path>" when nothing is there; 75 "Path/File access error: <path>: <reason>" for a
// file that cannot be opened or read, anything that is not a regular file, and a file larger
// than limit bytes.
[[nodiscard]] Result<std::string> ReadRegularFile(const std::string& path, std::size_t limit = kRegularFileLimit);

// At most the first limit bytes of the regular file at path; whole says whether that is all of
// it. The errors are those of ReadRegularFile, less the one for a large file.
[[nodiscard]] Result<std::string> ReadStartOfRegularFile(const std::string& path, std::size_t limit, bool& whole);

// Appends the whole content of the regular file at path to out, without filling its room first;
// out is as it was when this fails. The errors are those of ReadRegularFile.
[[nodiscard]] Status AppendRegularFile(const std::string& path, ByteBuffer& out, std::size_t limit = kRegularFileLimit);
// Whether something other than a regular file stands at path, once symbolic links are followed:
// a device, a FIFO, a socket or a folder. False when nothing is there.
[[nodiscard]] bool IsSpecialFile(const std::string& path);

}  // namespace quorvel
