/*
 * Builds the translated text of a removal report; WebsiteDataRemovedReport calls WebsiteDataKinds
 * for the end of each site's line.
 */
#include "browser/WebsiteDataReport.h"

#include "common/Compose.h"
#include "common/I18n.h"

namespace quorvel {

std::string WebsiteDataKinds(unsigned kinds) {
    // N_ only marks the words for translation and _ looks them up at each use, so the static table
    // holds no translated text. Its order is the order of the words in the result.
    static const std::pair<unsigned, const char*> kWords[] = {
        {kDataCookies, N_("cookies")},
        {kDataCache, N_("cached pages and files")},
        {kDataOfflineApplicationCache, N_("offline application cache")},
        {kDataSessionStorage, N_("session storage")},
        {kDataLocalStorage, N_("local storage")},
        {kDataDatabases, N_("databases")},
        {kDataServiceWorkers, N_("service workers")},
        {kDataDomCache, N_("script caches")},
        {kDataHsts, N_("secure connection records")},
        {kDataDeviceIdSalt, N_("device identifiers")},
        {kDataTrackingPrevention, N_("tracking prevention records")},
        {kDataOther, N_("other data")},
    };
    std::string text;
    for (const auto& [bits, words] : kWords) {
        // Example: kinds 17 (1 + 16) gives "cookies, local storage"; 0 matches nothing and gives
        // an empty string.
        if (!(kinds & bits)) continue;
        if (!text.empty()) text += ", ";
        text += _(words);
    }
    return text;
}

std::string WebsiteDataRemovedReport(const std::vector<SiteData>& removed) {
    if (removed.empty()) return _("Quorvel held no website data.\n");
    // The count picks the plural form by the rules of the translation's language, which may have
    // more than two.
    std::string text = Compose(g_dngettext(GETTEXT_PACKAGE, "Removed the website data of %1 site:\n",
                                           "Removed the website data of %1 sites:\n", removed.size()),
                               {std::to_string(removed.size())});
    // Translators: %1 is a site's name, %2 the kinds of data removed, such as "cookies, local storage".
    for (const SiteData& site : removed) text += Compose(_("  %1: %2\n"), {site.site, WebsiteDataKinds(site.kinds)});
    return text;
}

}  // namespace quorvel
