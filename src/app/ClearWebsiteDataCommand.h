#pragma once

#include <string>

namespace quorvel {

// `quorvel --clear-website-data`: removes the website data Quorvel keeps and the history of
// visited pages, prints what was removed and returns the exit status (0, or 1 when Quorvel is
// running or the removal failed). A copy counts as running only under the same application id
// (appId, the one in force for this start).
int ClearWebsiteDataCommand(const std::string& appId);

}  // namespace quorvel
