#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <tuple>

#include "platform/SettingsStore.h"

namespace quorvel {

// Settings kept in memory only, so that a test starts from none and sees what was stored.
class MemorySettings : public SettingsStore {
public:
    std::string GetSetting(const std::string& app, const std::string& section, const std::string& key,
                           const std::string& defaultValue) override;
    Status SaveSetting(const std::string& app, const std::string& section, const std::string& key,
                       const std::string& value) override;
    // Makes the next writes fail, to exercise the callers' failure paths.
    void FailWrites(bool fail) { failWrites_ = fail; }
    [[nodiscard]] std::size_t Size() const { return values_.size(); }

private:
    std::map<std::tuple<std::string, std::string, std::string>, std::string> values_;
    bool failWrites_ = false;
};

}  // namespace quorvel
