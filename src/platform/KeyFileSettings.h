#pragma once

#include <string>

#include "platform/SettingsStore.h"

// Settings in $XDG_CONFIG_HOME/<application>/settings.ini, one group per section. Every read
// goes to the file, so two copies of the program (and the uninstaller) always agree; every
// write replaces the file atomically.
namespace quorvel {

class KeyFileSettings : public SettingsStore {
public:
    // configDir defaults to the user's XDG configuration folder.
    explicit KeyFileSettings(std::string configDir = {});

    std::string GetSetting(const std::string& app, const std::string& section, const std::string& key,
                           const std::string& defaultValue) override;
    Status SaveSetting(const std::string& app, const std::string& section, const std::string& key,
                       const std::string& value) override;

    [[nodiscard]] std::string FileFor(const std::string& app) const;

private:
    std::string configDir_;
};

}  // namespace quorvel
