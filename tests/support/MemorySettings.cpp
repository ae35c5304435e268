/*
 * Keeps settings in a map under the exact (app, section, key) triple, so names that differ only in
 * case are separate settings.
 */
#include "support/MemorySettings.h"

#include "common/ErrorCodes.h"

namespace quorvel {

std::string MemorySettings::GetSetting(const std::string& app, const std::string& section, const std::string& key,
                                       const std::string& defaultValue) {
    const auto it = values_.find({app, section, key});
    return it == values_.end() ? defaultValue : it->second;
}

Status MemorySettings::SaveSetting(const std::string& app, const std::string& section, const std::string& key,
                                   const std::string& value) {
    // Returns before the map is touched, so the earlier value stays readable.
    if (failWrites_) return Error{errors::kFileAccess, "Path/File access error"};
    values_[{app, section, key}] = value;
    return Ok();
}

}  // namespace quorvel
