#pragma once

#include <string>

#include "common/Result.h"

// The user's own files, kept apart from the installation: a system-wide installation is
// read-only and shared, while each user's start page is their own.
namespace quorvel {

// $XDG_DATA_HOME/quorvel/ (normally ~/.local/share/quorvel/), ending with '/'.
[[nodiscard]] std::string UserDataFolder();

// The first time the user needs a start page, userFolder's home.htm is made from appFolder's
// default copy, atomically: a copy that fails (a full disk) leaves no page behind, and the error
// says why. An existing page is never replaced, except an empty one, which a failed copy of
// earlier versions left.
Status EnsureUserHomePage(const std::string& appFolder, const std::string& userFolder);

}  // namespace quorvel
