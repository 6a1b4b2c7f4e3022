#include "core/sectorgrid.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>

#include "core/planes.h"

SectorGrid sectorgrid;

bool holds(const Sector *sector, double x, double y, double z) {
  for (const Poly *p = sector->bounds; p; p = p->next)
    if (planeof(*p).distance(x, y, z) < 0) return false;
  return true;
}

namespace {

// The inside test's own rounding stays below a millionth of a unit for any
// int position; each plane is pushed out by far more than that before the
// box is worked out, so every point the test lets in lies inside the box.
constexpr double RELAX = 0.01;
// Beyond this many boundary planes the corners are not worth working out.
constexpr int MAXBOXPLANES = 60;
// Corners of planes this close to parallel are too inexact to bound a box by.
constexpr double MINDETERMINANT = 1e-6;

struct Corner {
  Vec3 at;
  double error = 0;
};

Vec3 cross(const Plane &u, const Plane &v) {
  return {u.b * v.c - u.c * v.b, u.c * v.a - u.a * v.c, u.a * v.b - u.b * v.a};
}

double dot(const Plane &u, const Vec3 &v) { return u.a * v.x + u.b * v.y + u.c * v.z; }

bool trusted(const Plane &p) {
  const double length = std::sqrt(p.a * p.a + p.b * p.b + p.c * p.c);
  return std::isfinite(length) && std::isfinite(p.d) && std::fabs(length - 1) < 1e-3;
}

// The sector's planes, each pushed out by RELAX, and the six faces of the
// space int positions can take; false when a plane is not a usable one.
bool relaxedplanes(const Sector *sector, std::vector<Plane> &planes) {
  for (const Poly *p = sector->bounds; p; p = p->next) {
    Plane plane = planeof(*p);
    if (!trusted(plane) || planes.size() >= MAXBOXPLANES) return false;
    plane.d -= RELAX;
    planes.push_back(plane);
  }
  const double lo = double(std::numeric_limits<int32_t>::min()) - 1;
  const double hi = double(std::numeric_limits<int32_t>::max()) + 1;
  planes.push_back({1, 0, 0, lo});
  planes.push_back({-1, 0, 0, -hi});
  planes.push_back({0, 1, 0, lo});
  planes.push_back({0, -1, 0, -hi});
  planes.push_back({0, 0, 1, lo});
  planes.push_back({0, 0, -1, -hi});
  return true;
}

// Where three planes meet, with a bound on how far rounding may have moved it.
Corner meet(const Plane &p, const Plane &q, const Plane &r, double det) {
  const Vec3 qr = cross(q, r), rp = cross(r, p), pq = cross(p, q);
  Corner c;
  c.at = {(p.d * qr.x + q.d * rp.x + r.d * pq.x) / det,
          (p.d * qr.y + q.d * rp.y + r.d * pq.y) / det,
          (p.d * qr.z + q.d * rp.z + r.d * pq.z) / det};
  const double size = std::fabs(p.d) + std::fabs(q.d) + std::fabs(r.d) + 1;
  c.error = 1e-12 * size / std::fabs(det) + 1e-6;
  return c;
}

bool within(const std::vector<Plane> &planes, const Corner &c) {
  for (const Plane &p : planes)
    if (p.distance(c.at.x, c.at.y, c.at.z) < -4 * c.error) return false;
  return true;
}

void widen(SectorBox &box, const Corner &c) {
  const double at[3] = {c.at.x, c.at.y, c.at.z};
  for (int k = 0; k < 3; k++) {
    box.lo[k] = std::min(box.lo[k], at[k] - 4 * c.error - 1);
    box.hi[k] = std::max(box.hi[k], at[k] + 4 * c.error + 1);
  }
}

int64_t cellof(double v, double size) { return static_cast<int64_t>(std::floor(v / size)); }

// The box edge length most sectors have, as the grid's cell size.
double typicalsize(const std::vector<SectorBox> &boxes) {
  std::vector<double> sizes;
  for (const SectorBox &b : boxes)
    if (!b.open)
      sizes.push_back(std::max({b.hi[0] - b.lo[0], b.hi[1] - b.lo[1], b.hi[2] - b.lo[2]}));
  if (sizes.empty()) return 1 << 20;
  std::nth_element(sizes.begin(), sizes.begin() + sizes.size() / 2, sizes.end());
  return std::clamp(sizes[sizes.size() / 2], 64.0, double(1 << 24));
}

void file(SectorGrid &grid, const SectorBox &box, int number) {
  if (box.open) {
    grid.everywhere.push_back(number);
    return;
  }
  // Counted axis by axis, each count and the product of those so far at most
  // MAXCELLS before the next is taken in, so that no product can overflow:
  // a box as wide as the positions reach spans some 2^26 cells each way.
  int64_t lo[3], hi[3], span = 1;
  for (int k = 0; k < 3; k++) {
    const double from = std::floor(box.lo[k] / grid.cellsize);
    const double to = std::floor(box.hi[k] / grid.cellsize);
    const double count = to - from + 1;
    if (!(count <= double(SectorGrid::MAXCELLS)) || span * int64_t(count) > SectorGrid::MAXCELLS) {
      grid.everywhere.push_back(number);
      return;
    }
    lo[k] = int64_t(from);
    hi[k] = int64_t(to);
    span *= int64_t(count);
  }
  for (int64_t x = lo[0]; x <= hi[0]; x++)
    for (int64_t y = lo[1]; y <= hi[1]; y++)
      for (int64_t z = lo[2]; z <= hi[2]; z++) grid.cells[{x, y, z}].push_back(number);
}

}  // namespace

SectorBox boxof(const Sector *sector) {
  SectorBox box;
  std::vector<Plane> planes;
  if (!relaxedplanes(sector, planes)) return box;
  for (int k = 0; k < 3; k++) {
    box.lo[k] = std::numeric_limits<double>::infinity();
    box.hi[k] = -std::numeric_limits<double>::infinity();
  }
  bool any = false;
  const size_t n = planes.size();
  for (size_t i = 0; i < n; i++)
    for (size_t j = i + 1; j < n; j++)
      for (size_t k = j + 1; k < n; k++) {
        const double det = dot(planes[i], cross(planes[j], planes[k]));
        if (det == 0) continue;
        if (std::fabs(det) < MINDETERMINANT) return SectorBox{};
        const Corner c = meet(planes[i], planes[j], planes[k], det);
        if (!within(planes, c)) continue;
        widen(box, c);
        any = true;
      }
  // No corner at all: the planes enclose nothing, or nothing this can trust.
  if (!any) return SectorBox{};
  box.open = false;
  return box;
}

size_t SectorGrid::CellHash::operator()(const Cell &c) const {
  const uint64_t h = uint64_t(c.x) * 0x9E3779B97F4A7C15ull ^ uint64_t(c.y) * 0xC2B2AE3D27D4EB4Full ^
                     uint64_t(c.z) * 0x165667B19E3779F9ull;
  return std::hash<uint64_t>{}(h);
}

void forgetsectorgrid() { sectorgrid = SectorGrid{}; }

void gridsectors(const World *world) {
  forgetsectorgrid();
  if (!world) return;
  SectorGrid grid;
  std::vector<SectorBox> boxes;
  for (Sector *s = world->sectors; s && s->bounds; s = s->next) {
    grid.sectors.push_back(s);
    boxes.push_back(boxof(s));
  }
  grid.cellsize = typicalsize(boxes);
  for (size_t i = 0; i < boxes.size(); i++) file(grid, boxes[i], static_cast<int>(i));
  grid.world = world;
  grid.head = world->sectors;
  grid.tail = world->sectorstail;
  sectorgrid = std::move(grid);
}

// The first sector holding the point among the cell's and the everywhere
// sectors, taken together in list order.
Sector *gridsector(const Point &point, const World *world, bool &found) {
  const SectorGrid &g = sectorgrid;
  found = world && g.world == world && g.head == world->sectors && g.tail == world->sectorstail;
  if (!found) return nullptr;
  const double x = point.x, y = point.y, z = point.z;
  const auto cell =
      g.cells.find({cellof(x, g.cellsize), cellof(y, g.cellsize), cellof(z, g.cellsize)});
  const std::vector<int> *near = cell == g.cells.end() ? nullptr : &cell->second;
  const size_t nearcount = near ? near->size() : 0, farcount = g.everywhere.size();
  size_t i = 0, j = 0;
  while (i < nearcount || j < farcount) {
    const bool takenear = j == farcount || (i < nearcount && (*near)[i] < g.everywhere[j]);
    Sector *s = g.sectors[takenear ? (*near)[i++] : g.everywhere[j++]];
    if (holds(s, x, y, z)) return s;
  }
  return nullptr;
}
