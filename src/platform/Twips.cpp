/*
 * Converts lengths using the default screen's resolution, read afresh on each call.
 */
#include "platform/Twips.h"

#include <gtkmm.h>

#include <cmath>

namespace quorvel {

double TwipsPerPixel() {
    double dpi = 96.0;
    if (auto screen = Gdk::Screen::get_default()) {
        const double reported = screen->get_resolution();
        // GDK reports -1 when no resolution is set; 96 then stays.
        if (reported > 0) dpi = reported;
    }
    return 1440.0 / dpi;
}

// Rounds to nearest: at 96 dpi, 100 twips become 7 pixels.
int TwipsToPixels(double twips) { return static_cast<int>(std::lround(twips / TwipsPerPixel())); }
double PixelsToTwips(int pixels) { return pixels * TwipsPerPixel(); }

}  // namespace quorvel
