// Geometry of the inside tests and the line of sight.
#pragma once

#include <cstdint>
#include <vector>

#include "core/planes.h"
#include "core/world.h"

// Whether the point lies inside the poly's outline extended by 150 units (world
// coordinates).
bool insidepoly(const Poly *poly, const Point &point);
// The same with the points' placed coordinates (rx, ry, rz truncated), no margin.
bool insideplaced(const Poly *poly, const Point &point);
// The edge planes insideplaced tests a point against, made once for many
// points: inside when no plane has it on its negative side. None for a poly
// without corners (every point inside).
std::vector<Plane> placededges(const Poly *poly);

// The poly of the start point's sector whose plane the segment crosses nearest
// the start, inside its outline; null if none.
Poly *hitpoly(const Point &start, const Point &end);

constexpr int32_t NOHIT = 99999999;

constexpr int32_t RAYLIMIT = 64;  // sectors one shadow line may pass through
// A shadow line counts crossings up to twice its length past its start (the
// system's own reach).
constexpr double SHADOWREACH = 2;

// Squared distance to the nearest solid poly along a segment in the matrix's
// frame; NOHIT if none. start carries the world position in x, y, z and the
// same point in the matrix's frame in rx, ry, rz; end is in the matrix's frame.
// The polys it passes are transformed into the frame; their world planes are
// put back.
int32_t hitpolyrot(const Point &start, const Point &end, const Matrix &matrix);
// The same from one sector on; depth counts the sectors passed, more than
// RAYLIMIT ends the run.
int32_t raysector(Sector *sector, int32_t best, const Point &start, const Point &end,
                  const Matrix &matrix, int depth);
