// Legible colours: the contrast of two palette colours as the web's
// accessibility guidelines measure it, and a text colour chosen to stand out
// from its background when the usual one does not.
#pragma once

#include <cstdint>

// The least contrast text keeps against its background.
constexpr double LEGIBLECONTRAST = 4.5;

// Relative luminance of a colour of the program palette (0 black, 1 white).
double luminance(uint8_t colour);
// (lighter + 0.05) / (darker + 0.05): 1 for equal colours, 21 for black on white.
double contrast(uint8_t a, uint8_t b);
// The preferred colour when it has LEGIBLECONTRAST against the background,
// else the palette colour with the most contrast against it.
uint8_t legiblecolour(uint8_t preferred, uint8_t background);
// For what a window draws into its own pixels, which are shown through the
// shade table at half brightness while the window is not on top: the
// preferred colour when it keeps LEGIBLECONTRAST both ways, else of the
// colours legible on top the one that keeps the most contrast shaded.
uint8_t legiblebothways(uint8_t preferred, uint8_t background);
