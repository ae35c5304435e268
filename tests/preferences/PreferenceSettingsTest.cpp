/*
 * Covers how the home page choice is read from and written to the settings store, using a fresh
 * in-memory store for each scenario. LoadPreferenceChoice supplies the defaults, SavePreferencesOK
 * writes the option and possibly the address, and SavePreferencesOnClose writes the option alone.
 */
#include <gtest/gtest.h>

#include "preferences/PreferenceSettings.h"
#include "support/MemorySettings.h"

namespace quorvel {
namespace {

// The default "<absent>" tells a key that was never stored from one stored as "".
std::string Get(SettingsStore& settings, const char* key) {
    return settings.GetSetting(kAppName, kSectionData, key, "<absent>");
}

TEST(PreferenceSettings, ReadsHPAsABoolean) {
    struct Case {
        const char* stored;
        bool custom;
    };
    // "true" in lower case shows the built page although the Home command then opens HPSet.
    const Case cases[] = {{"True", true},   {"true", true},   {"TRUE", true}, {" True ", true},
                          {"False", false}, {"false", false}, {"-1", true},   {"1", true},
                          {"0", false},     {"", false},      {"yes", false}};
    // Letter case and outer spaces do not matter and nonzero numbers count as true, while "" and
    // "yes" read as false.
    for (const auto& c : cases) EXPECT_EQ(HPAsBoolean(c.stored), c.custom) << '"' << c.stored << '"';
}

TEST(PreferenceSettings, LoadsDefaultsOnAFreshAccount) {
    MemorySettings settings;
    const PreferenceChoice choice = LoadPreferenceChoice(settings);
    EXPECT_TRUE(choice.optCustom);
    EXPECT_EQ(choice.txtHomePage, "http://");

    (void)settings.SaveSetting(kAppName, kSectionData, kKeyHP, "False");
    (void)settings.SaveSetting(kAppName, kSectionData, kKeyHPSet, "");
    const PreferenceChoice stored = LoadPreferenceChoice(settings);
    EXPECT_FALSE(stored.optCustom);
    EXPECT_EQ(stored.txtHomePage, "");  // an empty stored address is a value, not a missing one
}

TEST(PreferenceSettings, OKStoresTheAddressOnlyForATypedAddress) {
    struct Case {
        bool custom;
        std::string typed;
        std::string hp, hpset;
    };
    const Case cases[] = {
        {true, "http://typed/", "True", "http://old/"},
        {false, "  www.example.org ", "False", "  www.example.org "},
        {false, "", "False", ""},
        {false, "http://", "False", "http://"},
    };
    for (const auto& c : cases) {
        MemorySettings settings;
        (void)settings.SaveSetting(kAppName, kSectionData, kKeyHPSet, "http://old/");
        SavePreferencesOK(settings, PreferenceChoice{c.custom, c.typed});
        // Closing follows OK and writes HP again from the same option, so it must leave the HPSet
        // that OK has just stored.
        SavePreferencesOnClose(settings, c.custom);
        EXPECT_EQ(Get(settings, kKeyHP), c.hp);
        EXPECT_EQ(Get(settings, kKeyHPSet), c.hpset);
    }
}

TEST(PreferenceSettings, CloseStoresTheOptionAndNothingElse) {
    MemorySettings settings;
    SavePreferencesOnClose(settings, false);
    EXPECT_EQ(Get(settings, kKeyHP), "False");
    EXPECT_EQ(Get(settings, kKeyHPSet), "<absent>");
}

}  // namespace
}  // namespace quorvel
