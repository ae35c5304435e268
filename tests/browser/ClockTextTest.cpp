/*
 * Formats one fixed time under two LC_TIME locales and checks the exact text ClockText gives for
 * each.
 */
#include "browser/ClockText.h"

#include <gtest/gtest.h>

#include <clocale>

#include "support/LocaleScope.h"

namespace quorvel {
namespace {

TEST(ClockText, FollowsTheLocalesTimeFormat) {
    struct Case {
        const char* locale;
        const char* shown;
    };
    const Case cases[] = {{"C.UTF-8", "13:05:09"}, {"en_US.UTF-8", "01:05:09 PM"}};
    g_autoptr(GTimeZone) utc = g_time_zone_new_utc();
    // An hour past noon tells the two clocks apart (13 against 01 PM), and the single-digit minute
    // and second show the zero padding.
    g_autoptr(GDateTime) time = g_date_time_new(utc, 2026, 12, 15, 13, 5, 9);
    for (const Case& c : cases) {
        test::LocaleScope locale(LC_TIME, c.locale);
        ASSERT_TRUE(locale.ok()) << c.locale;
        EXPECT_EQ(ClockText(time), c.shown) << c.locale;
    }
}

}  // namespace
}  // namespace quorvel
