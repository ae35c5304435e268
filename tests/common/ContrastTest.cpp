#include "common/Contrast.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

// Ratios as the guidelines' own examples and the usual checkers give them.
TEST(Contrast, RatiosOfKnownPairs) {
    struct Case {
        Colour one, other;
        double ratio;
    };
    const Case cases[] = {
        {Colour8(0, 0, 0), Colour8(255, 255, 255), 21.0},       {Colour8(255, 255, 255), Colour8(255, 255, 255), 1.0},
        {Colour8(0, 0, 255), Colour8(255, 255, 255), 8.59},      // the link blue on white
        {Colour8(118, 118, 118), Colour8(255, 255, 255), 4.54},  // the lightest grey legible on white
        {Colour8(119, 119, 119), Colour8(255, 255, 255), 4.48},  // just short of legible
        {Colour8(192, 64, 0), Colour8(0, 0, 0), 3.98},           // the splash's orange: never 4.5 on a dark picture
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(ContrastRatio(c.one, c.other), c.ratio, 0.01);
        EXPECT_DOUBLE_EQ(ContrastRatio(c.one, c.other), ContrastRatio(c.other, c.one));
    }
}

TEST(Contrast, ALegibleShadeIsTheColourItselfOrTheLeastMixThatReads) {
    const Colour white = Colour8(255, 255, 255), darkPanel = Colour8(0x2D, 0x2D, 0x2D);
    const Colour link = Colour8(0x35, 0x84, 0xE4), text = Colour8(0xEE, 0xEE, 0xEC);
    EXPECT_EQ(LegibleShade(Colour8(0, 0, 255), Colour8(0, 0, 0), white), Colour8(0, 0, 255));
    // A dark theme's link blue (3.7:1 on its panel) lightened toward its text.
    const Colour shade = LegibleShade(link, text, darkPanel);
    EXPECT_GE(ContrastRatio(shade, darkPanel), kLegibleContrast);
    EXPECT_LT(ContrastRatio(link, darkPanel), kLegibleContrast);
    EXPECT_GT(shade.blue - shade.red, 0.2);  // still blue, not the text's grey
    // Nothing between reads: the colour mixed toward.
    EXPECT_EQ(LegibleShade(Colour8(0x60, 0x60, 0x60), Colour8(0x70, 0x70, 0x70), Colour8(0x80, 0x80, 0x80)),
              Colour8(0x70, 0x70, 0x70));
}

}  // namespace
}  // namespace quorvel
