/*
 * Checks that one zoom step up or down lands on the neighbouring level, also when starting between
 * levels.
 */
#include <gtest/gtest.h>

#include "browser/ZoomSteps.h"

namespace quorvel {
namespace {

TEST(ZoomSteps, MoveAlongTheScaleAndStopAtItsEnds) {
    struct Case {
        double current;
        int direction;
        double expected;
    };
    // A level beyond the scale is not pulled back by a step further out: 5.0 stays 5.0 going up,
    // but goes to 3.0 going down.
    const Case cases[] = {
        {1.0, +1, 1.1},        {1.0, -1, 0.9}, {1.05, +1, 1.1}, {1.05, -1, 1.0},  // between steps
        {1.1000001, +1, 1.25},                                                    // WebKit's rounding
        {3.0, +1, 3.0},        {0.3, -1, 0.3}, {5.0, +1, 5.0},  {0.1, -1, 0.1},   // the ends
        {5.0, -1, 3.0},        {0.1, +1, 0.3},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(NextZoomLevel(c.current, c.direction), c.expected) << c.current << " " << c.direction;
    }
}

}  // namespace
}  // namespace quorvel
