#include "browser/ZoomSteps.h"

#include <iterator>

namespace quorvel {
namespace {
constexpr double kSteps[] = {0.3, 0.5, 0.67, 0.8, 0.9, 1.0, 1.1, 1.25, 1.5, 1.75, 2.0, 2.5, 3.0};
// Zoom levels come back from WebKit as doubles that need not equal the steps exactly.
constexpr double kTolerance = 0.005;
}  // namespace

double NextZoomLevel(double current, int direction) {
    if (direction > 0) {
        for (double step : kSteps) {
            if (step > current + kTolerance) return step;
        }
        return current > kSteps[std::size(kSteps) - 1] ? current : kSteps[std::size(kSteps) - 1];
    }
    if (direction < 0) {
        for (auto it = std::rbegin(kSteps); it != std::rend(kSteps); ++it) {
            if (*it < current - kTolerance) return *it;
        }
        return current < kSteps[0] ? current : kSteps[0];
    }
    return current;
}

}  // namespace quorvel
