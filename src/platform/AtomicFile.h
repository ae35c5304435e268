#pragma once

#include <string>
#include <string_view>

#include "common/Result.h"

namespace quorvel {

// Replaces the file at path by bytes so that a reader sees either the whole old content or the
// whole new one, even across a crash: a temporary file with a unique name beside the real file,
// written, flushed to disk, renamed over it, and the folder flushed too.
//
// What the user set on the file holds: a symbolic link stays a link and the file it points to is
// replaced; the permissions (and, where allowed, the owner) of the replaced file are kept; a
// read-only file is not written at all. Errors (75) name the file and the reason, for example
// "cannot write /home/u/home.htm: the file is read-only".
Status ReplaceFileAtomically(const std::string& path, std::string_view bytes);

// The file a path finally names once every symbolic link on it is followed (relative links
// resolve against the folder of the link); path itself when it is no link. The file need not
// exist. Fails on a loop of links.
[[nodiscard]] Result<std::string> FollowLinks(const std::string& path);

}  // namespace quorvel
