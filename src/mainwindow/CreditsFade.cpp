/*
 * Supplies the arithmetic of the credits fade: a falling series of greys and a pass that masks a
 * whole image with one of them.
 */
#include "mainwindow/CreditsFade.h"

#include <cstring>

namespace quorvel {

std::vector<std::uint8_t> FadeLevels() {
    std::vector<std::uint8_t> levels;
    // g is a signed int so it can drop below zero and end the loop: after 3 comes 0, the last
    // level stored, then -3 fails the test.
    for (int g = 255; g >= 0; g -= 3) levels.push_back(static_cast<std::uint8_t>(g));
    return levels;
}

std::uint32_t AndWithGrey(std::uint32_t pixel, std::uint8_t grey) {
    const std::uint32_t g = grey;
    return pixel & (0xFF000000u | (g << 16) | (g << 8) | g);
}

void AndImageWithGrey(const std::uint8_t* source, std::uint8_t* target, int width, int height, int stride,
                      std::uint8_t grey) {
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::size_t at = static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x) * 4;
            std::uint32_t pixel;
            std::memcpy(&pixel, source + at, sizeof pixel);
            pixel = AndWithGrey(pixel, grey);
            std::memcpy(target + at, &pixel, sizeof pixel);
        }
    }
}

}  // namespace quorvel
