// The sine and cosine tables every angle of the system indexes.
#pragma once

constexpr int ANGLEUNITS = 2048;  // units per turn; angles are kept in 0..2047

// The half turn the tables are built with: the system's own 3.1415, not pi, so
// the table entries (and every picture that depends on them) stay what they are.
constexpr double TABLEPI = 3.1415;

#include <cstdint>

// An angle one step out of 0..2047 (a turn by less than a whole turn) brought
// back into it.
inline int16_t wraponce(int32_t angle) {
  if (angle < 0) angle += ANGLEUNITS;
  if (angle > ANGLEUNITS - 1) angle -= ANGLEUNITS;
  return int16_t(angle);
}

struct Trig {
  double sintable[ANGLEUNITS] = {};
  double costable[ANGLEUNITS] = {};
};
extern Trig trig;

// sintable[i] = sin(i * TABLEPI / 1024) and the same for cos, in double precision.
void maketrigtables();
