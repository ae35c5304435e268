/*
 * Checks the fade's arithmetic on plain numbers and buffers, with no window. The whole-image test
 * takes its expected pixels from AndWithGrey, so it proves only as much as the fixed pixel table
 * proves about that function.
 */
#include "mainwindow/CreditsFade.h"

#include <gtest/gtest.h>

#include <cstring>

namespace quorvel {
namespace {

TEST(CreditsFade, GreyFallsInStepsOfThreeToBlack) {
    const auto levels = FadeLevels();
    // 255 / 3 = 85 steps, plus the starting level, makes 86.
    ASSERT_EQ(levels.size(), 86u);
    EXPECT_EQ(levels.front(), 255);
    EXPECT_EQ(levels[1], 252);
    EXPECT_EQ(levels.back(), 0);
    EXPECT_EQ(levels.size() * kFadeStepMs, 3870u);  // about 3.9 seconds
}

TEST(CreditsFade, CombinesEachColourByteWithAnd) {
    struct Case {
        std::uint32_t pixel;
        std::uint8_t grey;
        std::uint32_t expect;
    };
    const Case cases[] = {
        {0xFF80C0FFu, 255, 0xFF80C0FFu},   // full grey keeps the image
        {0xFF80C0FFu, 0x7E, 0xFF00407Eu},  // AND, not a multiplication: 0x80 & 0x7E is 0
        {0xFF7F7F7Fu, 0x80, 0xFF000000u}, {0xFFFFFFFFu, 0x80, 0xFF808080u},
        {0xFF123456u, 0, 0xFF000000u},  // black at the end; the top byte stays
        {0x00ABCDEFu, 0xF0, 0x00A0C0E0u},
    };
    for (const Case& c : cases) EXPECT_EQ(AndWithGrey(c.pixel, c.grey), c.expect) << std::hex << c.pixel;
}

TEST(CreditsFade, CombinesAWholeImageWithPaddedRows) {
    const int width = 2, height = 2, stride = 12;  // 4 bytes of padding per row
    std::uint8_t source[stride * height];
    // The two fills differ so that padding shows any write: a copy would leave 0xEE, an AND 0xEE &
    // 0x3C = 0x2C.
    std::memset(source, 0xEE, sizeof source);
    const std::uint32_t pixels[] = {0xFFFFFFFFu, 0xFF0F0F0Fu, 0xFFF0F0F0u, 0xFF123456u};
    // Pixel 3 lands at 1 * 12 + 1 * 4 = byte 16; memcpy avoids needing an aligned buffer.
    for (int i = 0; i < 4; ++i) std::memcpy(source + (i / 2) * stride + (i % 2) * 4, &pixels[i], 4);
    std::uint8_t target[stride * height];
    std::memset(target, 0x55, sizeof target);

    AndImageWithGrey(source, target, width, height, stride, 0x3C);

    for (int i = 0; i < 4; ++i) {
        std::uint32_t got;
        std::memcpy(&got, target + (i / 2) * stride + (i % 2) * 4, 4);
        EXPECT_EQ(got, AndWithGrey(pixels[i], 0x3C)) << i;
    }
    // Bytes 8 and 23 are the first padding byte of the first row and the last of the second.
    EXPECT_EQ(target[8], 0x55);  // padding untouched
    EXPECT_EQ(target[stride + 11], 0x55);
}

}  // namespace
}  // namespace quorvel
