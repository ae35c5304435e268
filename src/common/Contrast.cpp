/*
 * Computes contrast by the WCAG formulas, from colour components between 0 and 1, and uses it to
 * find a shade that is legible on a background.
 */
#include "common/Contrast.h"

#include <algorithm>
#include <cmath>

namespace quorvel {
namespace {

double Linear(double component) {
    return component <= 0.04045 ? component / 12.92 : std::pow((component + 0.055) / 1.055, 2.4);
}

}  // namespace

double RelativeLuminance(const Colour& colour) {
    return 0.2126 * Linear(colour.red) + 0.7152 * Linear(colour.green) + 0.0722 * Linear(colour.blue);
}

// The lighter colour goes on top, so argument order does not matter: black and white give 1.05 /
// 0.05 = 21.
double ContrastRatio(const Colour& one, const Colour& other) {
    const double a = RelativeLuminance(one), b = RelativeLuminance(other);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

Colour LegibleShade(const Colour& colour, const Colour& towards, const Colour& background) {
    constexpr int kSteps = 20;
    // Tries the unchanged colour first, then blends in 5% steps up to 95%; failing those, towards
    // is returned untested.
    for (int step = 0; step < kSteps; ++step) {
        const double t = static_cast<double>(step) / kSteps;
        const Colour mixed{colour.red + (towards.red - colour.red) * t,
                           colour.green + (towards.green - colour.green) * t,
                           colour.blue + (towards.blue - colour.blue) * t};
        if (ContrastRatio(mixed, background) >= kLegibleContrast) return mixed;
    }
    return towards;
}

}  // namespace quorvel
