#pragma once

// Geometry stays in twips (1/1440 inch) in the program; this converts at the toolkit boundary.
namespace quorvel {

// Twips per pixel of the default screen (15 at 96 dots per inch).
[[nodiscard]] double TwipsPerPixel();
[[nodiscard]] int TwipsToPixels(double twips);
[[nodiscard]] double PixelsToTwips(int pixels);

}  // namespace quorvel
