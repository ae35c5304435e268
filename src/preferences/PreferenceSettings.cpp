#include "preferences/PreferenceSettings.h"

#include <glib.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace quorvel {

namespace {

std::string Trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

}  // namespace

bool HPAsBoolean(const std::string& text) {
    const std::string word = Lower(Trimmed(text));
    if (word == "true") return true;
    if (word == "false" || word.empty()) return false;
    char* end = nullptr;
    const double number = std::strtod(word.c_str(), &end);
    if (end != word.c_str() && *end == '\0') return number != 0.0;
    return false;
}

PreferenceChoice LoadPreferenceChoice(SettingsStore& settings) {
    PreferenceChoice choice;
    choice.optCustom = HPAsBoolean(settings.GetSetting(kAppName, kSectionData, kKeyHP, "True"));
    choice.txtHomePage = settings.GetSetting(kAppName, kSectionData, kKeyHPSet, "http://");
    return choice;
}

void SavePreferencesOK(SettingsStore& settings, const PreferenceChoice& choice) {
    if (choice.optCustom) {
        (void)settings.SaveSetting(kAppName, kSectionData, kKeyHP, "True");
        return;
    }
    (void)settings.SaveSetting(kAppName, kSectionData, kKeyHP, "False");
    (void)settings.SaveSetting(kAppName, kSectionData, kKeyHPSet, choice.txtHomePage);
}

void SavePreferencesOnClose(SettingsStore& settings, bool optCustom) {
    (void)settings.SaveSetting(kAppName, kSectionData, kKeyHP, optCustom ? "True" : "False");
}

bool GLibLauncher::Start(const std::vector<std::string>& argv) {
    if (argv.empty()) return false;
    std::vector<char*> args;
    for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    GError* error = nullptr;
    // Without G_SPAWN_DO_NOT_REAP_CHILD GLib forks twice, so the settings program is adopted by
    // init and no zombie is left behind; we never wait for it.
    const gboolean started = g_spawn_async(
        nullptr, args.data(), nullptr,
        static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_STDOUT_TO_DEV_NULL | G_SPAWN_STDERR_TO_DEV_NULL),
        nullptr, nullptr, nullptr, &error);
    if (error != nullptr) g_error_free(error);
    return started != FALSE;
}

const std::vector<std::vector<std::string>>& NetworkSettingsCommands() {
    static const std::vector<std::vector<std::string>> kCommands{
        {"gnome-control-center", "network"},
        {"nm-connection-editor"},
        {"systemsettings", "kcm_networkmanagement"},
    };
    return kCommands;
}

bool OpenInternetOptions(ProgramLauncher& launcher) {
    for (const auto& command : NetworkSettingsCommands())
        if (launcher.Start(command)) return true;
    return false;
}

}  // namespace quorvel
