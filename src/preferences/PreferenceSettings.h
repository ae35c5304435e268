#pragma once

#include <string>

#include "platform/SettingsStore.h"

// What the Preferences window reads and writes, without widgets.
namespace quorvel {

// The window's reading of "HP": a Boolean conversion, not the Home command's exact comparison,
// so "true" in any case counts as the built page. Numbers count as true unless zero. Any other
// text reads as false, which is also what the Home command does with it.
[[nodiscard]] bool HPAsBoolean(const std::string& text);

// The window's controls as loaded from the settings store.
struct PreferenceChoice {
    bool optCustom = true;  // the built page; optPersonal is the opposite
    std::string txtHomePage = "http://";
};

[[nodiscard]] PreferenceChoice LoadPreferenceChoice(SettingsStore& settings);
// OK: "HP" from the option; "HPSet" only for a typed address, exactly as typed.
void SavePreferencesOK(SettingsStore& settings, const PreferenceChoice& choice);
// Every close (OK, Cancel, close box) stores the option shown, so Cancel keeps a changed option.
void SavePreferencesOnClose(SettingsStore& settings, bool optCustom);

}  // namespace quorvel
