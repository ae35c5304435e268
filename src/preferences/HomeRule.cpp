/*
 * Picks the Home address from the settings; a stored "true" or "1" fails the exact comparison and
 * selects HPSet.
 */
#include "preferences/HomeRule.h"

namespace quorvel {

std::string HomeTarget(SettingsStore& settings, const std::string& appFolder) {
    if (settings.GetSetting(kAppName, kSectionData, kKeyHP, "True") == "True") return appFolder + "home.htm";
    return settings.GetSetting(kAppName, kSectionData, kKeyHPSet, "");
}

}  // namespace quorvel
