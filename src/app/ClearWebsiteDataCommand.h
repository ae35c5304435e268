#pragma once

#include <string>

namespace quorvel {

// `quorvel --clear-website-data`: removes the website data Quorvel keeps, prints what was removed
// and returns the exit status (0, or 1 when Quorvel is running under appId or the removal failed).
int ClearWebsiteDataCommand(const std::string& appId);

}  // namespace quorvel
