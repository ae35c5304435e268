#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The credits picture fades to black by drawing the saved image over a background of falling
// grey, each pixel combined with the grey by a bitwise AND of its colour values.
namespace quorvel {

inline constexpr unsigned kCreditsDelayMs = 1500;  // from showing the picture to the fade
inline constexpr unsigned kFadeStepMs = 45;
inline constexpr int kCreditsWidthTwips = 3075;
inline constexpr int kCreditsHeightTwips = 4140;

// How long the picture shows before it fades, and each step of the fade.
struct CreditsTiming {
    unsigned delayMs = kCreditsDelayMs;
    unsigned stepMs = kFadeStepMs;
};

// The grey levels of the fade: 255, 252, ..., 3, 0 (86 steps).
[[nodiscard]] std::vector<std::uint8_t> FadeLevels();

// One pixel in Cairo's 32-bit layout (alpha or unused byte on top, then red, green, blue) ANDed
// with grey on each colour byte; the top byte is kept. Example: 0xFF80C0FF with 0x7E gives
// 0xFF00407E.
[[nodiscard]] std::uint32_t AndWithGrey(std::uint32_t pixel, std::uint8_t grey);

// Writes source AND grey into target, pixel by pixel. Rows are stride bytes apart in both.
void AndImageWithGrey(const std::uint8_t* source, std::uint8_t* target, int width, int height, int stride,
                      std::uint8_t grey);

}  // namespace quorvel
