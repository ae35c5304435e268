#pragma once

#include <functional>
#include <string>
#include <vector>

#include "browser/WebsiteDataReport.h"
#include "common/Result.h"

namespace quorvel {

// Removes all the website data the program's web context keeps (cookies, cache, storage,
// databases, ...) in its own folders, through WebKit's website data manager, and hands done
// what each site had. done runs from the main loop; nothing else may use the web context
// meanwhile, so no other copy of the program may be running.
void ClearWebsiteData(std::function<void(Result<std::vector<SiteData>>)> done);

// Removes the sites' icons the engine kept (SiteIconsFolder): true when there were any. Like the
// above, only while no copy of the program runs.
Result<bool> ClearSiteIcons();
// What ClearSiteIcons did, as a line for the user.
[[nodiscard]] std::string SiteIconsClearedReport(bool removed);

}  // namespace quorvel
