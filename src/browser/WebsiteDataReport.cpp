#include "browser/WebsiteDataReport.h"

namespace quorvel {

std::string WebsiteDataKinds(unsigned kinds) {
    static const std::pair<unsigned, const char*> kWords[] = {
        {kDataCookies, "cookies"},
        {kDataCache, "cached pages and files"},
        {kDataOfflineApplicationCache, "offline application cache"},
        {kDataSessionStorage, "session storage"},
        {kDataLocalStorage, "local storage"},
        {kDataDatabases, "databases"},
        {kDataServiceWorkers, "service workers"},
        {kDataDomCache, "script caches"},
        {kDataHsts, "secure connection records"},
        {kDataDeviceIdSalt, "device identifiers"},
        {kDataTrackingPrevention, "tracking prevention records"},
        {kDataOther, "other data"},
    };
    std::string text;
    for (const auto& [bits, words] : kWords) {
        if (!(kinds & bits)) continue;
        if (!text.empty()) text += ", ";
        text += words;
    }
    return text;
}

std::string WebsiteDataRemovedReport(const std::vector<SiteData>& removed) {
    if (removed.empty()) return "Quorvel held no website data.\n";
    std::string text = "Removed the website data of " + std::to_string(removed.size()) +
                       (removed.size() == 1 ? " site:\n" : " sites:\n");
    for (const SiteData& site : removed) text += "  " + site.site + ": " + WebsiteDataKinds(site.kinds) + "\n";
    return text;
}

}  // namespace quorvel
