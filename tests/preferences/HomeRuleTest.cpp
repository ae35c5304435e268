#include <gtest/gtest.h>

#include "preferences/HomeRule.h"
#include "support/MemorySettings.h"

namespace quorvel {
namespace {

TEST(HomeRule, ChoosesThePersonalPageOnlyForExactlyTrue) {
    struct Case {
        const char* hp;     // nullptr: not stored
        const char* hpSet;  // nullptr: not stored
        const char* expected;
    };
    const Case cases[] = {
        {nullptr, nullptr, "/opt/q/home.htm"},  // a fresh account opens the personal page
        {"True", "http://x.example/", "/opt/q/home.htm"},
        {"False", nullptr, ""},  // no address stored: navigate to ""
        {"False", "http://x.example/", "http://x.example/"},
        {"true", "http://x.example/", "http://x.example/"},  // case matters
        {"", " spaced ", " spaced "},                        // the address is used unchanged
    };
    for (const auto& c : cases) {
        MemorySettings settings;
        if (c.hp) {
            ASSERT_TRUE(settings.SaveSetting(kAppName, kSectionData, kKeyHP, c.hp).ok());
        }
        if (c.hpSet) {
            ASSERT_TRUE(settings.SaveSetting(kAppName, kSectionData, kKeyHPSet, c.hpSet).ok());
        }
        EXPECT_EQ(HomeTarget(settings, "/opt/q/"), c.expected) << (c.hp ? c.hp : "(none)");
    }
}

}  // namespace
}  // namespace quorvel
