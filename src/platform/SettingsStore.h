#pragma once

#include <string>

#include "common/Result.h"

// The per-user settings store: string values addressed by application, section and key. An
// absent or unreadable value reads as the caller's default; nothing is ever deleted.
namespace quorvel {

inline constexpr const char* kAppName = "VADU";
inline constexpr const char* kSectionData = "Data";
inline constexpr const char* kSectionRegistration = "Registration";
inline constexpr const char* kKeyPath = "Path";
inline constexpr const char* kKeyHWnd = "hWnd";
inline constexpr const char* kKeyHP = "HP";
inline constexpr const char* kKeyHPSet = "HPSet";

class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    [[nodiscard]] virtual std::string GetSetting(const std::string& app, const std::string& section,
                                                 const std::string& key, const std::string& defaultValue) = 0;
    virtual Status SaveSetting(const std::string& app, const std::string& section, const std::string& key,
                               const std::string& value) = 0;
};

}  // namespace quorvel
