/*
 * Turns the stored home page settings into the window's choice and back. Loading goes through
 * HPAsBoolean, which tolerates blanks, letter case and numbers; saving writes only "True" or
 * "False", the former being the spelling HomeTarget compares against.
 */
#include "preferences/PreferenceSettings.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace quorvel {

namespace {

std::string Trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    // With nothing but blanks, substr would throw on npos.
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

std::string Lower(std::string text) {
    // The unsigned char parameter matters: std::tolower is undefined for other negative values
    // than EOF.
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
    // The whole word must parse: "-1" is true, "0" false, and "1x" falls through to false.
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
        // HPSet keeps its earlier address, which the window shows again next time.
        return;
    }
    (void)settings.SaveSetting(kAppName, kSectionData, kKeyHP, "False");
    (void)settings.SaveSetting(kAppName, kSectionData, kKeyHPSet, choice.txtHomePage);
}

// OnOK gets here too, through Unload, and rewrites the same HP. HPSet is not written, so Cancel
// drops a typed address.
void SavePreferencesOnClose(SettingsStore& settings, bool optCustom) {
    (void)settings.SaveSetting(kAppName, kSectionData, kKeyHP, optCustom ? "True" : "False");
}

}  // namespace quorvel
