#pragma once

namespace quorvel {

// An sRGB colour, each component from 0 to 1.
struct Colour {
    double red = 0, green = 0, blue = 0;
    bool operator==(const Colour&) const = default;
};

// From components 0 to 255.
[[nodiscard]] constexpr Colour Colour8(int red, int green, int blue) {
    return {red / 255.0, green / 255.0, blue / 255.0};
}

// The relative luminance of a colour and the contrast ratio of two (from 1:1 to 21:1), as the Web
// Content Accessibility Guidelines define them.
[[nodiscard]] double RelativeLuminance(const Colour& colour);
[[nodiscard]] double ContrastRatio(const Colour& one, const Colour& other);

// The contrast at which text of the usual sizes reads well (WCAG 2, level AA).
inline constexpr double kLegibleContrast = 4.5;

// colour where it is legible on background; else colour mixed with towards (a lighter or darker
// colour that reads there) as little as it takes to be legible, in steps of a twentieth.
[[nodiscard]] Colour LegibleShade(const Colour& colour, const Colour& towards, const Colour& background);

}  // namespace quorvel
