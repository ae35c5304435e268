#pragma once

#include <string>
#include <utility>
#include <vector>

namespace quorvel {

// The kinds of website data the browser keeps for a site, as bits of our own.
enum WebsiteDataKind : unsigned {
    kDataCookies = 1 << 0,
    kDataCache = 1 << 1,  // pages and files kept to load them faster, in memory or on disk
    kDataOfflineApplicationCache = 1 << 2,
    kDataSessionStorage = 1 << 3,
    kDataLocalStorage = 1 << 4,
    kDataDatabases = 1 << 5,
    kDataServiceWorkers = 1 << 6,
    kDataDomCache = 1 << 7,
    kDataHsts = 1 << 8,
    kDataDeviceIdSalt = 1 << 9,
    kDataTrackingPrevention = 1 << 10,
    kDataOther = 1 << 11,
};

struct SiteData {
    std::string site;  // the site's name as the browser keeps it (a domain, or an address's host)
    unsigned kinds = 0;
};

// The kinds in words, joined with commas: "cookies, local storage".
[[nodiscard]] std::string WebsiteDataKinds(unsigned kinds);

// What `quorvel --clear-website-data` prints once it has removed sites' data: a first line with
// the number of sites, then one line per site with what it had. Example:
//   Removed the website data of 1 site:
//     127.0.0.1: cookies, local storage
[[nodiscard]] std::string WebsiteDataRemovedReport(const std::vector<SiteData>& removed);

}  // namespace quorvel
