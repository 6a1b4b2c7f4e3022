// Geometry of the inside tests and the line of sight.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <unordered_map>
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

// The shadow line's walk, as seen from one frame of reference (a lit poly's
// light frame): the world's polys moved into the frame sector by sector as the
// lines reach them, on copies, so the world is never written and several
// frames may walk at once. Lines come in passes: from one start to ends in
// one rectangle of one plane z = const, so that a plane no line of the pass
// can cross within its reach is passed over for the whole pass.
class ShadowFrame {
 public:
  explicit ShadowFrame(const Matrix &frame) : matrix(frame) {}

  // start carries the world position in x, y, z and the same point in the
  // frame in rx, ry, rz; the pass's ends lie in x0..x1, y0..y1 at z.
  void beginpass(const Point &start, int32_t x0, int32_t x1, int32_t y0, int32_t y1, int32_t z);
  // Squared distance from the pass's start to the nearest solid poly the line
  // toward end (in the frame) meets within SHADOWREACH times its length,
  // starting in the home sector and on through the portals it passes; NOHIT
  // if none. More than RAYLIMIT sectors on one line ends the run.
  int32_t hit(const Sector *home, const Point &start, const Point &end);

 private:
  // A poly moved into the frame: its plane there (placedplane of its
  // transformed corners), the edge planes of its outline there, and its world
  // plane for portals.
  struct Moved {
    Plane placed, world;
    bool portal = false, blocks = false;
    const Sector *leadsto = nullptr;
    int leadsslot = -1;        // the frame's slot of leadsto, once a line went through
    std::vector<Plane> edges;  // none: the outline test passes every point
    // The start's signed distance from the placed plane, the same for every
    // line of a pass, so worked out once a pass.
    double from = 0;
    bool missed = false;  // no line of the pass can cross the plane within its reach
    int pass = -1;
  };

  Moved moved(const Poly *poly) const;
  void prime(Moved &p) const;
  int slotof(const Sector *sector);
  int32_t walk(int slot, int32_t best, const Point &start, const Point &end, int depth);

  Matrix matrix;
  // A deque, so that a sector reached while another's polys are walked
  // leaves those polys where they are.
  std::deque<std::vector<Moved>> sectors;
  std::unordered_map<const Sector *, int> slots;
  const Sector *lasthome = nullptr;
  int homeslot = -1;
  double fromx = 0, fromy = 0, fromz = 0;          // the current pass's start, truncated
  std::array<std::array<double, 3>, 4> corners{};  // and the corners of its ends
  int passes = 0;
};

// Squared distance to the nearest solid poly along a segment in the matrix's
// frame, from the start point's sector on; NOHIT if none. start carries the
// world position in x, y, z and the same point in the matrix's frame in rx,
// ry, rz; end is in the matrix's frame. A line of a ShadowFrame of its own.
int32_t hitpolyrot(const Point &start, const Point &end, const Matrix &matrix);
