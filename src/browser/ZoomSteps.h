#pragma once

namespace quorvel {

// The page zoom a zoom-in (direction > 0) or zoom-out (direction < 0) key moves to from current:
// the next of a fixed scale of steps around 1.0 (the page's own size), so that zooming in and
// out again returns to where it started; at either end of the scale the zoom stays.
// Example: NextZoomLevel(1.0, +1) is 1.1; NextZoomLevel(1.05, -1) is 1.0.
[[nodiscard]] double NextZoomLevel(double current, int direction);

}  // namespace quorvel
