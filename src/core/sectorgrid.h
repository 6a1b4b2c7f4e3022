// The sectors of a world filed by where they may hold a point, so that finding
// a point's sector looks at the few sectors near it instead of every sector of
// the world. Made once the world's boundary planes are final; the world's own
// lists stay the authority: a grid made for another world, or for a world that
// has gained sectors since, is not used.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "core/world.h"

// A box of world space a sector may hold points in; open boxes hold every point.
struct SectorBox {
  double lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
  bool open = true;
};

struct SectorGrid {
  // A sector whose box spreads over more cells than this is looked at for
  // every point instead, so the grid holds at most this many cells for each
  // sector.
  static constexpr int64_t MAXCELLS = 64;
  struct Cell {
    int64_t x = 0, y = 0, z = 0;
    bool operator==(const Cell &o) const { return x == o.x && y == o.y && z == o.z; }
  };
  struct CellHash {
    std::size_t operator()(const Cell &c) const;
  };

  const World *world = nullptr;  // none: no grid
  // The world's first and last sectors when the grid was made.
  const Sector *head = nullptr, *tail = nullptr;
  std::vector<Sector *> sectors;  // in list order, up to the first without bounds
  double cellsize = 1;
  // Sector numbers in list order: per cell, those whose box reaches into it;
  // everywhere, those whose box is open or spans too many cells.
  std::unordered_map<Cell, std::vector<int>, CellHash> cells;
  std::vector<int> everywhere;
};

extern SectorGrid sectorgrid;

// Files the world's sectors; insector on that world uses the grid from now on.
void gridsectors(const World *world);
// Forgets the grid (the world is freed or about to change).
void forgetsectorgrid();
// The grid's answer when it serves the world: found is false when it does not.
Sector *gridsector(const Point &point, const World *world, bool &found);

// The box a sector's boundary planes enclose, widened past any rounding of the
// inside test; open when the planes cannot be trusted to give one.
SectorBox boxof(const Sector *sector);
// The inside test of insector for one sector.
bool holds(const Sector *sector, double x, double y, double z);
