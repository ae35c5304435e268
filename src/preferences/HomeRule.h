#pragma once

#include <string>

#include "platform/SettingsStore.h"

namespace quorvel {

// What the Home command opens: the personal page (application folder + "home.htm") when "HP"
// reads exactly "True" (its default), otherwise the stored "HPSet" address as it stands, even
// when that is empty.
[[nodiscard]] std::string HomeTarget(SettingsStore& settings, const std::string& appFolder);

}  // namespace quorvel
