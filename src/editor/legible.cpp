/*
 * Measures contrast between palette colours and searches all 256 for a replacement when the
 * preferred one falls short. Both choosers return the preferred colour untouched if it passes.
 * legiblebothways also tests the pair after shading, and without a shade table it does only the
 * plain test.
 */
#include "editor/legible.h"

#include <cmath>

#include "light/tables.h"
#include "video/pcx.h"

namespace {

double linear(uint8_t sixbit) {
  const double c = sixbit / 63.0;
  // Only levels 0 to 2 take the straight part: 2/63 is about 0.032, 3/63 about 0.048.
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

}  // namespace

double luminance(uint8_t colour) {
  const uint8_t *p = pictures.programpalette + colour * 3;
  return 0.2126 * linear(p[0] & 63) + 0.7152 * linear(p[1] & 63) + 0.0722 * linear(p[2] & 63);
}

double contrast(uint8_t a, uint8_t b) {
  const double la = luminance(a), lb = luminance(b);
  return (std::fmax(la, lb) + 0.05) / (std::fmin(la, lb) + 0.05);
}

uint8_t legiblecolour(uint8_t preferred, uint8_t background) {
  if (contrast(preferred, background) >= LEGIBLECONTRAST) return preferred;
  uint8_t best = preferred;
  double most = contrast(preferred, background);
  for (int c = 0; c < 256; c++) {
    const double k = contrast(uint8_t(c), background);
    // Strictly greater, so a tie keeps the colour found first.
    if (k > most) most = k, best = uint8_t(c);
  }
  return best;
}

uint8_t legiblebothways(uint8_t preferred, uint8_t background) {
  if (!tables.shadetable) return legiblecolour(preferred, background);
  // Each colour has 128 entries, so colour 2 reads entry 288.
  auto shaded = [](uint8_t c) { return tables.shadetable[c * 128 + 32]; };
  auto below = [&](uint8_t c) { return contrast(shaded(c), shaded(background)); };
  if (contrast(preferred, background) >= LEGIBLECONTRAST && below(preferred) >= LEGIBLECONTRAST)
    return preferred;
  // Of the colours legible on top, the one that stays most legible below.
  int best = -1;
  double most = 0;
  for (int c = 0; c < 256; c++) {
    if (contrast(uint8_t(c), background) < LEGIBLECONTRAST) continue;
    const double k = below(uint8_t(c));
    if (best < 0 || k > most) most = k, best = c;
  }
  return best < 0 ? legiblecolour(preferred, background) : uint8_t(best);
}
