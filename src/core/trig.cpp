/*
 * Fills the shared sine and cosine tables, one entry per angle unit.
 */
#include "core/trig.h"

#include <cmath>

Trig trig;

void maketrigtables() {
  for (int i = 0; i < ANGLEUNITS; i++) {
    const double x = i * TABLEPI / (ANGLEUNITS / 2);
    trig.sintable[i] = std::sin(x);
    trig.costable[i] = std::cos(x);
  }
}
