#pragma once

#include <array>
#include <string>
#include <string_view>

#include "homepage/HomePageHost.h"
#include "homepage/HomePageModel.h"
#include "platform/Dialogs.h"

// Adding a site to a column of the personal home page: from the main window's popup (the page
// on view) and from the editor's Add Site buttons (asking the user).
namespace quorvel {

struct AddSiteOutcome {
    bool added = false;
    int category = 0;
    int slot = -1;  // where the site went: the column's last entry
    HomeSite site;
};

// A name longer than 40 characters becomes its first 37 characters and "..."; characters are
// counted as Unicode characters of the UTF-8 text. Example: 41 x's give 37 x's and "...".
[[nodiscard]] std::string ShortenSiteName(std::string_view name);

// AddSite, up to the model: refuses a full column ("Maximum Limit"); with an empty name asks
// for the name and the address; shortens the name; appends the site to category. Writes
// nothing: the caller updates its lists and then writes (see AddSiteAndWrite).
AddSiteOutcome AddSite(HomePageModel& model, int category, std::string name, std::string address, Dialogs& dialogs);

// AddSite, then WriteHomePage when something was added.
AddSiteOutcome AddSiteAndWrite(HomePageModel& model, int category, std::string name, std::string address,
                               Dialogs& dialogs, const std::string& appFolder, HomePageHost& host);

// Popup item j chosen: nothing when its caption is empty; otherwise the page on view (the
// host's location name and address) is added to column j and the page is written.
AddSiteOutcome AddCurrentPageToCategory(HomePageModel& model, int category, std::string_view caption, Dialogs& dialogs,
                                        const std::string& appFolder, HomePageHost& host);

// True when something is stored at path (home.htm): a reading that failed then leaves a model
// that is not the file, and writing that model would replace the user's page.
[[nodiscard]] bool PageFileExists(const std::string& path);

// Tells the user that the page at path exists but could not be read ("Home Page Not Read"), so
// it is left as it is; and why, when it is larger than kLargestHomePage or no regular file.
void TellPageNotRead(Dialogs& dialogs, const std::string& path);

// Whether the personal page at path may be opened in a browser window. Not when something other
// than a regular file stands there (a link to /dev/zero, a FIFO, a folder): the engine would
// offer a device as a download, and wait on a FIFO for ever. The user is then told, as the
// editor tells it ("Home Page Not Read").
bool PageMayBeOpened(Dialogs& dialogs, const std::string& path);

}  // namespace quorvel
