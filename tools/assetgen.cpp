// ostrel-assets DIR: writes the palette and texture sheet "textest3.pcx", the
// warning picture "warn.pcx", the editor's pointer "mouse.pcx" and the
// program's icon at 48, 128 and 256 pixels ("ostrel-48.png", ...) into DIR.
// Everything is computed, with a fixed seed, so every build makes the same bytes.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/statusexit.h"
#include "platform/font.h"
#include "platform/platform.h"
#include "tool/pngfile.h"
#include "video/pcx.h"

namespace {

constexpr int T = 128;  // texture side
constexpr int RAMPS = 15;
constexpr int RAMPLEVELS = 16;
constexpr int FULL = 11;  // ramp level of the ramp's own colour; above it the ramp whitens

// ---------------------------------------------------------------- palette

// The program palette (6-bit). Fifteen ramps of sixteen: ramp 0 is grey from
// black to white; every other ramp runs from a twelfth of its colour up to the
// colour itself in twelve proportional steps (so the shade table's darkening
// lands on ramp entries) and then four steps toward white (the brightening
// levels). Indices 240..255 hold pure colours for text and markers.
struct Rgb {
  int r, g, b;
};

const Rgb rampcolours[RAMPS] = {
    {63, 63, 63},  // 0 grey
    {48, 14, 8},   // 1 brick red
    {56, 30, 12},  // 2 terracotta
    {46, 30, 14},  // 3 wood
    {34, 22, 12},  // 4 dark wood
    {58, 50, 30},  // 5 sand
    {44, 40, 34},  // 6 warm stone
    {34, 38, 44},  // 7 slate
    {20, 44, 10},  // 8 grass
    {34, 38, 14},  // 9 moss
    {8, 34, 44},   // 10 water
    {12, 20, 56},  // 11 blue
    {40, 44, 50},  // 12 steel
    {38, 18, 48},  // 13 purple
    {60, 48, 8},   // 14 gold
};

const Rgb specials[16] = {
    {63, 0, 0},  {0, 63, 0},   {0, 0, 63},   {63, 63, 0},  {0, 63, 63},  {63, 0, 63},
    {63, 32, 0}, {32, 63, 32}, {63, 48, 48}, {48, 48, 63}, {62, 62, 56}, {63, 56, 20},
    {40, 0, 0},  {0, 40, 0},   {0, 0, 40},   {63, 20, 40},
};

// The editor draws with entries 64 (buttons that are on, the current sector's
// outlines and its line in the sector list) and 128 (title bars, vertex marks,
// axis letters, the hovered button's label) besides the pure colours 240..255.
// As ramp entries they would be the darkest steps of two ramps, invisible on
// black; they are clear interface colours instead: a blue and a green that
// the light text (251) reads on, that read on each other, and whose halves
// (the shade by level 32 of windows that are not on top) still show on
// black. No texel uses them (the sheet's check below).
struct Interface {
  int index;
  Rgb colour;
};
const Interface interfacecolours[] = {
    {64, {10, 22, 63}},  // blue
    {128, {8, 48, 8}},   // green
};

int roundi(double v) { return static_cast<int>(std::floor(v + 0.5)); }

Rgb rampentry(int ramp, int level) {
  const Rgb c = rampcolours[ramp];
  if (ramp == 0) {
    const int v = roundi(level * 63.0 / 15.0);
    return {v, v, v};
  }
  if (level <= FULL) {
    const double f = (level + 1) / 12.0;
    return {roundi(c.r * f), roundi(c.g * f), roundi(c.b * f)};
  }
  const double w = (level - FULL) / 5.0;
  return {roundi(c.r + (63 - c.r) * w), roundi(c.g + (63 - c.g) * w), roundi(c.b + (63 - c.b) * w)};
}

std::array<uint8_t, 768> programpalette() {
  std::array<uint8_t, 768> p{};
  for (int i = 0; i < 256; i++) {
    const Rgb c = i < 240 ? rampentry(i / RAMPLEVELS, i % RAMPLEVELS) : specials[i - 240];
    p[i * 3] = static_cast<uint8_t>(c.r);
    p[i * 3 + 1] = static_cast<uint8_t>(c.g);
    p[i * 3 + 2] = static_cast<uint8_t>(c.b);
  }
  for (const Interface &u : interfacecolours) {
    p[u.index * 3] = static_cast<uint8_t>(u.colour.r);
    p[u.index * 3 + 1] = static_cast<uint8_t>(u.colour.g);
    p[u.index * 3 + 2] = static_cast<uint8_t>(u.colour.b);
  }
  return p;
}

// A texel of an interface colour would change with it.
void refuseinterfacetexels(const std::vector<uint8_t> &sheet) {
  for (const Interface &u : interfacecolours)
    if (std::find(sheet.begin(), sheet.end(), u.index) != sheet.end())
      statusexit("(assetgen) the texture sheet uses the interface colour %d", u.index);
}

// The file palette whose gamma step gives the program palette back: for each
// 6-bit component the smallest 8-bit component that maps onto it.
std::array<uint8_t, 768> filepalette(const std::array<uint8_t, 768> &program) {
  std::array<int, 64> inverse{};
  inverse.fill(-1);
  for (int c = 255; c >= 0; c--) inverse[gammacomponent(static_cast<uint8_t>(c))] = c;
  std::array<uint8_t, 768> file{};
  for (int k = 0; k < 768; k++) {
    const int c = inverse[program[k]];
    if (c < 0)
      statusexit("(assetgen) no file component gives the palette component %d", program[k]);
    file[k] = static_cast<uint8_t>(c);
  }
  return file;
}

// ---------------------------------------------------------------- noise

uint32_t hash3(uint32_t a, uint32_t b, uint32_t c) {
  uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u ^ (c + 0x165667B1u) * 0xC2B2AE3Du;
  h ^= h >> 16;
  h *= 0x7FEB352Du;
  h ^= h >> 15;
  h *= 0x846CA68Bu;
  h ^= h >> 16;
  return h;
}

double unit(uint32_t h) { return (h & 0xFFFFFF) / double(0x1000000); }

int wrap(int v, int n) { return ((v % n) + n) % n; }

// Value noise on a lattice of cells x cells across the texture, wrapped, so it
// tiles every 128 texels.
double noise(double x, double y, int cells, uint32_t seed) {
  const double u = x * cells / T, v = y * cells / T;
  const int iu = static_cast<int>(std::floor(u)), iv = static_cast<int>(std::floor(v));
  const double fu = u - iu, fv = v - iv;
  const double su = fu * fu * (3 - 2 * fu), sv = fv * fv * (3 - 2 * fv);
  auto at = [&](int a, int b) {
    return unit(hash3(static_cast<uint32_t>(wrap(a, cells)), static_cast<uint32_t>(wrap(b, cells)),
                      seed * 131u + static_cast<uint32_t>(cells)));
  };
  const double top = at(iu, iv) + (at(iu + 1, iv) - at(iu, iv)) * su;
  const double bottom = at(iu, iv + 1) + (at(iu + 1, iv + 1) - at(iu, iv + 1)) * su;
  return top + (bottom - top) * sv;
}

// Octaves of noise from cells upward, 0..1.
double fbm(double x, double y, int cells, int octaves, uint32_t seed) {
  double sum = 0, amplitude = 1, total = 0;
  for (int o = 0; o < octaves && cells <= T; o++, cells *= 2, amplitude *= 0.5) {
    sum += noise(x, y, cells, seed + o) * amplitude;
    total += amplitude;
  }
  return sum / total;
}

// Nearest and second-nearest distances to jittered points, one per cell of a
// cells x cells grid, measured across the wrap; also which point was nearest.
struct Cells {
  double f1, f2;
  uint32_t id;
};

Cells cellular(double x, double y, int cells, uint32_t seed) {
  const double size = double(T) / cells;
  const int cx = static_cast<int>(std::floor(x / size)),
            cy = static_cast<int>(std::floor(y / size));
  Cells best{1e9, 1e9, 0};
  for (int j = -2; j <= 2; j++)
    for (int i = -2; i <= 2; i++) {
      const int gx = cx + i, gy = cy + j;
      const uint32_t wx = static_cast<uint32_t>(wrap(gx, cells)),
                     wy = static_cast<uint32_t>(wrap(gy, cells));
      const double px = (gx + 0.15 + 0.7 * unit(hash3(wx, wy, seed))) * size;
      const double py = (gy + 0.15 + 0.7 * unit(hash3(wx, wy, seed + 77))) * size;
      const double d = std::hypot(px - x, py - y);
      if (d < best.f1) {
        best.f2 = best.f1;
        best.f1 = d;
        best.id = wy * cells + wx;
      } else if (d < best.f2) {
        best.f2 = d;
      }
    }
  return best;
}

double clamp01(double v) { return std::min(1.0, std::max(0.0, v)); }
double smooth(double a, double b, double v) {
  const double t = clamp01((v - a) / (b - a));
  return t * t * (3 - 2 * t);
}

// ---------------------------------------------------------------- textures

const int bayer4[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

struct Texture {
  std::array<uint8_t, T * T> texel{};

  // Brightness v: 0 black, 1 the ramp's own colour, up to 1.4 toward white;
  // ordered dithering between neighbouring ramp levels.
  void put(int x, int y, int ramp, double v) {
    const double level = v * FULL + (bayer4[y & 3][x & 3] + 0.5) / 16.0 - 0.5;
    const int l = std::clamp(static_cast<int>(std::floor(level + 0.5)), 0, RAMPLEVELS - 1);
    texel[y * T + x] = static_cast<uint8_t>(ramp * RAMPLEVELS + l);
  }
};

template <typename F>
Texture paint(F f) {
  Texture t;
  for (int y = 0; y < T; y++)
    for (int x = 0; x < T; x++) f(t, x, y);
  return t;
}

// Courses of bricks or blocks: w x h, every other course shifted by half a
// brick, a mortar joint of the given width; each brick gets its own tone.
struct Bricks {
  int w, h, joint;
  int ramp, mortarramp;
  double tone, spread;
  uint32_t seed;
};

Texture bricks(const Bricks &b, double dark = 0) {
  return paint([&](Texture &t, int x, int y) {
    const int course = y / b.h;
    const int shifted = x + (course & 1) * (b.w / 2);
    const int column = wrap(shifted / b.w, T / b.w);
    const int bx = wrap(shifted, b.w), by = y % b.h;
    const double grain = fbm(x, y, 16, 3, b.seed);
    if (bx < b.joint || by < b.joint) {
      t.put(x, y, b.mortarramp, 0.55 + 0.2 * grain - dark);
      return;
    }
    const double own =
        unit(hash3(static_cast<uint32_t>(column), static_cast<uint32_t>(course), b.seed));
    double v = b.tone + b.spread * (own - 0.5) + 0.25 * (grain - 0.5);
    if (bx == b.joint || by == b.joint) v += 0.12;  // lit upper-left edge
    if (bx == b.w - 1 || by == b.h - 1) v -= 0.15;  // shadowed lower-right edge
    t.put(x, y, b.ramp, v - dark);
  });
}

Texture mossystone() {
  const Texture stone = bricks({64, 32, 2, 6, 0, 0.8, 0.25, 41});
  return paint([&](Texture &t, int x, int y) {
    const double moss = fbm(x, y, 4, 4, 43) + 0.15 * (y % 32) / 32.0;
    if (moss > 0.58) {
      t.put(x, y, 9, 0.55 + 0.5 * fbm(x, y, 32, 2, 44));
    } else {
      t.texel[y * T + x] = stone.texel[y * T + x];
    }
  });
}

// Stones set in mortar: the cellular edge gives the joints, each stone its tone.
Texture stones(int cells, int ramp, int mortarramp, double joint, uint32_t seed, double tone) {
  return paint([&](Texture &t, int x, int y) {
    const Cells c = cellular(x, y, cells, seed);
    const double edge = c.f2 - c.f1;
    const double own = unit(hash3(c.id, 3, seed));
    if (edge < joint) {
      t.put(x, y, mortarramp, 0.35 + 0.2 * fbm(x, y, 32, 2, seed + 1));
      return;
    }
    const double dome = smooth(joint, joint + 5, edge);
    t.put(x, y, ramp,
          tone + 0.25 * (own - 0.5) + 0.2 * dome + 0.2 * (fbm(x, y, 16, 3, seed + 2) - 0.5));
  });
}

// Boards running along x, `height` texels each, with staggered butt joints and
// a grain that follows the board.
Texture planks(int height, int ramp, uint32_t seed, double tone) {
  return paint([&](Texture &t, int x, int y) {
    const int board = y / height;
    const int offset = static_cast<int>(hash3(static_cast<uint32_t>(board), 1, seed) % 4) * 32;
    const int bx = wrap(x + offset, T);
    const double own = unit(hash3(static_cast<uint32_t>(board), 2, seed));
    const double streak = fbm(x, y * 8.0, 4, 3, seed + 3);
    const double rings = 0.5 + 0.5 * std::sin(streak * 24 + 2 * M_PI * y / 8.0);
    double v = tone + 0.2 * (own - 0.5) + 0.18 * (rings - 0.5) + 0.1 * (streak - 0.5);
    if (y % height == 0) v = 0.3;
    if (y % height == height - 1) v -= 0.15;
    if (bx == 0) v = 0.35;
    t.put(x, y, ramp, v);
  });
}

Texture crate() {
  const Texture boards = planks(16, 3, 51, 0.85);
  return paint([&](Texture &t, int x, int y) {
    const bool frame = x < 12 || x >= T - 12 || y < 12 || y >= T - 12;
    const bool brace = std::abs(x - y) < 8 && !frame;
    if (frame || brace) {
      double v = 0.95 + 0.1 * (fbm(x * 4.0, y, 4, 3, 52) - 0.5);
      if (x == 0 || y == 0 || (brace && x - y == 7)) v += 0.15;
      if (x == T - 1 || y == T - 1 || (brace && y - x == 7)) v -= 0.3;
      if (frame && (x == 11 || y == 11 || x == T - 12 || y == T - 12)) v -= 0.3;
      t.put(x, y, 4, v);
      return;
    }
    t.texel[y * T + x] = boards.texel[y * T + x];
  });
}

// Square plates of `size` with seams, rivets near the corners and brushed noise.
Texture plates(int size, int ramp, uint32_t seed, double tone, bool rivets) {
  return paint([&](Texture &t, int x, int y) {
    const int px = x % size, py = y % size;
    double v = tone + 0.12 * (fbm(x, y * 4.0, 4, 3, seed) - 0.5);
    if (px == 0 || py == 0) v = tone - 0.35;
    if (px == 1 || py == 1) v += 0.15;
    if (rivets) {
      for (int cx : {6, size - 7})
        for (int cy : {6, size - 7}) {
          const double d = std::hypot(px - cx, py - cy);
          if (d < 2.6) v = tone + 0.35 - 0.12 * (px - cx + py - cy);
        }
    }
    t.put(x, y, ramp, v);
  });
}

Texture treadplate() {
  return paint([&](Texture &t, int x, int y) {
    const int cx = x % 16, cy = y % 16;
    const bool second = ((x / 16) + (y / 16)) & 1;
    // A raised bar 9 long and 3 wide per cell, alternating direction.
    const int a = second ? cx - cy : cx + cy - 15;
    const int along = second ? cx + cy - 15 : cx - cy;
    double v = 0.7 + 0.1 * (fbm(x, y, 16, 2, 61) - 0.5);
    if (std::abs(a) <= 1 && std::abs(along) <= 8) v = 1.0 + (a < 0 ? 0.15 : -0.1);
    else if (std::abs(a) == 2 && std::abs(along) <= 8) v = 0.5;
    t.put(x, y, 12, v);
  });
}

Texture checkerfloor() {
  return paint([&](Texture &t, int x, int y) {
    const int px = x % 32, py = y % 32;
    const bool light = ((x / 32) + (y / 32)) % 2 == 0;
    if (px == 0 || py == 0) {
      t.put(x, y, 0, 0.45);
      return;
    }
    const double n = fbm(x, y, 16, 3, 71) - 0.5;
    t.put(x, y, 0, (light ? 1.15 : 0.3) + 0.12 * n);
  });
}

Texture walltiles(int size, int ramp, uint32_t seed) {
  return paint([&](Texture &t, int x, int y) {
    const int px = x % size, py = y % size;
    if (px == 0 || py == 0) {
      t.put(x, y, 0, 0.85);
      return;
    }
    const double own =
        unit(hash3(static_cast<uint32_t>(x / size), static_cast<uint32_t>(y / size), seed));
    double v = 0.85 + 0.12 * (own - 0.5);
    if (px == 1 || py == 1) v += 0.25;
    if (px == size - 1 || py == size - 1) v -= 0.2;
    t.put(x, y, ramp, v);
  });
}

Texture grass() {
  return paint([&](Texture &t, int x, int y) {
    const double blades = fbm(x * 4.0, y, 8, 3, 81);
    const double patches = fbm(x, y, 4, 3, 82);
    const double v = 0.45 + 0.55 * blades + 0.2 * (patches - 0.5);
    t.put(x, y, patches > 0.62 ? 9 : 8, v);
  });
}

Texture water() {
  const double tau = 2 * M_PI;
  return paint([&](Texture &t, int x, int y) {
    const double warp = fbm(x, y, 4, 3, 91);
    const double waves = std::sin(tau * (x + y * 2) / 64.0 + warp * 6) +
                         0.6 * std::sin(tau * (x * 3 - y) / 128.0 + warp * 4);
    const double v = 0.75 + 0.15 * waves + 0.15 * (fbm(x, y, 16, 2, 92) - 0.5);
    t.put(x, y, 10, v);
  });
}

Texture sand() {
  const double tau = 2 * M_PI;
  return paint([&](Texture &t, int x, int y) {
    const double warp = fbm(x, y, 4, 2, 101);
    const double ripples = std::sin(tau * (y * 4 + x) / 128.0 * 2 + warp * 5);
    const double v = 0.85 + 0.08 * ripples + 0.18 * (noise(x, y, 64, 102) - 0.5);
    t.put(x, y, 5, v);
  });
}

Texture earth() {
  return paint([&](Texture &t, int x, int y) {
    const double n = fbm(x, y, 8, 4, 111);
    const Cells c = cellular(x, y, 16, 112);
    const bool pebble = c.f1 < 2.2 && (c.id % 3 == 0);
    if (pebble) {
      t.put(x, y, 6, 0.7 + 0.3 * (2.2 - c.f1) / 2.2);
      return;
    }
    t.put(x, y, n > 0.55 ? 4 : 3, 0.5 + 0.4 * n);
  });
}

Texture marble(int ramp, double tone, uint32_t seed) {
  const double tau = 2 * M_PI;
  return paint([&](Texture &t, int x, int y) {
    const double turbulence = fbm(x, y, 4, 5, seed);
    const double vein = std::abs(std::sin(tau * (x + y) / 128.0 + turbulence * 8));
    double v = tone - 0.45 * std::pow(1 - vein, 8) + 0.08 * (fbm(x, y, 32, 2, seed + 1) - 0.5);
    t.put(x, y, ramp, v);
  });
}

Texture concrete() {
  return paint([&](Texture &t, int x, int y) {
    const double stains = fbm(x, y, 4, 3, 131);
    const double speck = noise(x, y, 128, 132);
    double v = 0.6 + 0.2 * (stains - 0.5) + 0.12 * (speck - 0.5);
    if (speck > 0.93) v -= 0.2;
    if (y % 64 == 0) v -= 0.2;  // formwork line
    t.put(x, y, 0, v);
  });
}

Texture rustymetal() {
  const Texture steel = plates(64, 12, 141, 0.8, true);
  return paint([&](Texture &t, int x, int y) {
    const double rust = fbm(x, y, 8, 4, 142);
    if (rust > 0.52) {
      const double depth = smooth(0.52, 0.75, rust);
      t.put(x, y, depth > 0.6 ? 4 : 2,
            0.5 + 0.3 * (1 - depth) + 0.2 * (noise(x, y, 64, 143) - 0.5));
    } else {
      t.texel[y * T + x] = steel.texel[y * T + x];
    }
  });
}

Texture techpanel() {
  return paint([&](Texture &t, int x, int y) {
    const int px = x % 64, py = y % 64;
    double v = 0.7 + 0.06 * (fbm(x, y, 16, 2, 151) - 0.5);
    int ramp = 12;
    if (px < 2 || py < 2) v = 0.3;
    // A recessed strip with lamps across each panel.
    if (py >= 40 && py < 52 && px >= 8 && px < 56) {
      v = 0.35;
      if (py >= 43 && py < 49 && (px - 8) % 12 >= 2 && (px - 8) % 12 < 10) {
        ramp = ((x / 64) + (y / 64)) % 2 ? 10 : 14;
        v = 1.2;
      }
    }
    // A grille of slots in the upper half.
    if (py >= 10 && py < 32 && px >= 12 && px < 52 && (py - 10) % 4 < 2) v = 0.25;
    t.put(x, y, ramp, v);
  });
}

Texture hazard() {
  return paint([&](Texture &t, int x, int y) {
    const bool yellow = ((x + y) / 16) % 2 == 0;
    const double wear = fbm(x, y, 16, 3, 161);
    if (yellow) t.put(x, y, 14, 0.95 + 0.12 * (wear - 0.5));
    else t.put(x, y, 0, 0.2 + 0.1 * wear);
  });
}

Texture carpet() {
  return paint([&](Texture &t, int x, int y) {
    const int cx = std::abs(x % 32 - 16), cy = std::abs(y % 32 - 16);
    const int diamond = cx + cy;
    const double pile = noise(x, y, 128, 171);
    double v = 0.75 + 0.12 * (pile - 0.5);
    int ramp = 1;
    if (diamond == 10 || diamond == 11) {
      ramp = 14;
      v = 0.9;
    } else if (diamond < 4) {
      ramp = 14;
      v = 0.75;
    }
    t.put(x, y, ramp, v);
  });
}

Texture bark() {
  return paint([&](Texture &t, int x, int y) {
    const double ridges = fbm(x * 8.0, y, 2, 3, 181);
    const double cracks = std::abs(ridges - 0.5) * 2;
    const double v = 0.35 + 0.55 * cracks + 0.1 * (noise(x, y, 64, 182) - 0.5);
    t.put(x, y, 4, v);
  });
}

Texture slates() {
  return paint([&](Texture &t, int x, int y) {
    const int row = y / 16;
    const int shifted = x + (row & 1) * 8;
    const int sx = shifted % 16, sy = y % 16;
    const double own =
        unit(hash3(static_cast<uint32_t>(wrap(shifted / 16, 8)), static_cast<uint32_t>(row), 191));
    // Each slate's lower edge is rounded; the course above shades the top.
    const double r = std::hypot(sx - 7.5, std::max(0, sy - 8));
    double v = 0.7 + 0.2 * (own - 0.5) + 0.15 * sy / 16.0;
    if (sx == 0 || r > 8.2) v = 0.25;
    if (sy < 2) v -= 0.2;
    t.put(x, y, 7, v + 0.08 * (fbm(x, y, 32, 2, 192) - 0.5));
  });
}

Texture ceiling() {
  return paint([&](Texture &t, int x, int y) {
    const int px = x % 32, py = y % 32;
    if (px < 2 || py < 2) {
      t.put(x, y, 12, px == 0 || py == 0 ? 0.9 : 0.6);
      return;
    }
    double v = 1.05 + 0.05 * (fbm(x, y, 32, 2, 201) - 0.5);
    if (noise(x, y, 128, 202) > 0.9) v = 0.8;  // acoustic holes
    t.put(x, y, 0, v);
  });
}

Texture roughrock() {
  return paint([&](Texture &t, int x, int y) {
    const Cells c = cellular(x, y, 8, 211);
    const double facets = unit(hash3(c.id, 9, 211));
    const double n = fbm(x, y, 8, 4, 212);
    const double v = 0.4 + 0.35 * facets + 0.3 * (n - 0.5) - 0.2 * smooth(3, 0, c.f2 - c.f1);
    t.put(x, y, 6, v);
  });
}

Texture ice() {
  return paint([&](Texture &t, int x, int y) {
    const Cells c = cellular(x, y, 4, 221);
    const double crack = smooth(1.5, 0, c.f2 - c.f1);
    const double depth = fbm(x, y, 4, 4, 222);
    const double v = 0.9 + 0.3 * depth + 0.2 * crack;
    t.put(x, y, 10, std::min(v, 1.35));
  });
}

Texture gravel() {
  return paint([&](Texture &t, int x, int y) {
    const Cells c = cellular(x, y, 32, 231);
    const double own = unit(hash3(c.id, 5, 231));
    const double edge = c.f2 - c.f1;
    double v = 0.45 + 0.5 * own + 0.15 * smooth(0, 1.5, edge) - 0.3 * smooth(1.2, 0, edge);
    t.put(x, y, own > 0.8 ? 7 : 6, v);
  });
}

Texture hedge() {
  return paint([&](Texture &t, int x, int y) {
    const Cells c = cellular(x, y, 16, 241);
    const double own = unit(hash3(c.id, 6, 241));
    const double leaf = smooth(4.5, 1.0, c.f1);
    const double v = 0.2 + 0.7 * leaf * (0.7 + 0.5 * own);
    t.put(x, y, own > 0.75 ? 9 : 8, v);
  });
}

Texture plaster() {
  return paint([&](Texture &t, int x, int y) {
    const double n = fbm(x, y, 8, 5, 251);
    t.put(x, y, 6, 1.05 + 0.2 * (n - 0.5));
  });
}

Texture grating() {
  return paint([&](Texture &t, int x, int y) {
    const int px = x % 16, py = y % 16;
    double v = 0.7 + 0.05 * (fbm(x, y, 16, 2, 261) - 0.5);
    if (px >= 3 && px < 13 && py >= 3 && py < 13) v = 0.08 + 0.04 * (py - 3) / 10.0;  // hole
    else if (px == 2 || py == 2) v = 0.95;
    else if (px == 13 || py == 13) v = 0.45;
    t.put(x, y, 12, v);
  });
}

Texture glass() {
  return paint([&](Texture &t, int x, int y) {
    const int px = x % 64, py = y % 64;
    if (px < 4 || py < 4) {
      t.put(x, y, 4, px == 1 || py == 1 ? 0.9 : 0.6);
      return;
    }
    const int d = wrap(px - py, 64);
    double v = 0.95 + 0.04 * (fbm(x, y, 8, 2, 271) - 0.5);
    if (d > 10 && d < 14) v = 1.25;
    if (d > 18 && d < 20) v = 1.15;
    t.put(x, y, 12, v);
  });
}

Texture parquet() {
  return paint([&](Texture &t, int x, int y) {
    const int bx = x / 32, by = y / 32;
    const bool across = (bx + by) % 2 == 0;
    const int along = across ? x : y, side = across ? y : x;
    const int strip = (side % 32) / 8;
    const double own =
        unit(hash3(static_cast<uint32_t>(bx * 4 + strip), static_cast<uint32_t>(by), 281));
    const double grain = fbm(across ? x : x * 6.0, across ? y * 6.0 : y, 8, 3, 282);
    double v = 0.8 + 0.2 * (own - 0.5) + 0.15 * (grain - 0.5);
    if (side % 8 == 0 || along % 32 == 0) v = 0.35;
    t.put(x, y, own > 0.6 ? 4 : 3, v);
  });
}

struct Named {
  const char *name;
  Texture (*make)();
};

// The texture numbers users write in world files; docs/assets.md lists them.
const Named textures[TEXTURECOUNT] = {
    {"red brick",
     [] {
       return bricks({32, 16, 2, 1, 0, 0.85, 0.3, 1});
     }},
    {"grey stone blocks",
     [] {
       return bricks({64, 32, 2, 0, 0, 0.7, 0.2, 2});
     }},
    {"cobblestones", [] { return stones(8, 6, 0, 1.6, 3, 0.7); }},
    {"wooden planks", [] { return planks(16, 3, 4, 0.85); }},
    {"wooden crate", crate},
    {"riveted steel", [] { return plates(64, 12, 6, 0.85, true); }},
    {"tread plate", treadplate},
    {"chequered floor", checkerfloor},
    {"blue wall tiles", [] { return walltiles(16, 11, 9); }},
    {"grass", grass},
    {"water", water},
    {"sand", sand},
    {"earth", earth},
    {"white marble", [] { return marble(0, 1.1, 13); }},
    {"concrete", concrete},
    {"rusty metal", rustymetal},
    {"tech panel", techpanel},
    {"hazard stripes", hazard},
    {"red carpet", carpet},
    {"mossy stone", mossystone},
    {"tree bark", bark},
    {"roof slates", slates},
    {"ceiling panels", ceiling},
    {"sandstone blocks",
     [] {
       return bricks({64, 32, 2, 5, 6, 0.85, 0.15, 23});
     }},
    {"dark brick",
     [] {
       return bricks({32, 16, 2, 4, 0, 0.75, 0.3, 24}, 0.1);
     }},
    {"rough rock", roughrock},
    {"ice", ice},
    {"copper panel", [] { return plates(32, 2, 27, 0.85, true); }},
    {"gravel", gravel},
    {"hedge", hedge},
    {"plaster", plaster},
    {"flagstones", [] { return stones(4, 7, 0, 1.8, 31, 0.75); }},
    {"vent grating", grating},
    {"glass pane", glass},
    {"parquet floor", parquet},
};

// ---------------------------------------------------------------- pictures

std::string joinpath(const char *dir, const char *name) { return std::string(dir) + "/" + name; }

void writetexturesheet(const char *dir, const std::array<uint8_t, 768> &program) {
  std::vector<uint8_t> sheet(static_cast<size_t>(TEXTURECOUNT) * TEXTURESIZE);
  for (int n = 0; n < TEXTURECOUNT; n++) {
    const Texture t = textures[n].make();
    std::copy(t.texel.begin(), t.texel.end(), sheet.begin() + static_cast<size_t>(n) * TEXTURESIZE);
  }
  refuseinterfacetexels(sheet);
  const auto file = filepalette(program);
  writepcx(joinpath(dir, "textest3.pcx").c_str(), sheet.data(), T, TEXTURECOUNT * T, file.data());
}

// The warning picture has a palette of its own (it is shown with the image's
// palette as it stands): 0 black, 1 frame, 2 the bouncing pixel, 3 text,
// 4 highlighted text, 5 title.
constexpr int WARNW = 320, WARNH = 200;

void drawstring(std::vector<uint8_t> &picture, int x, int y, int scale, uint8_t colour,
                const char *text) {
  const uint8_t *font = platform::glyphs();
  for (const char *p = text; *p; p++, x += 8 * scale) {
    const uint8_t *glyph = font + (static_cast<unsigned char>(*p) & 127) * 8;
    for (int r = 0; r < 8 * scale; r++)
      for (int c = 0; c < 8 * scale; c++)
        if (glyph[r / scale] & (0x80 >> (c / scale))) {
          const int px = x + c, py = y + r;
          if (px >= 0 && px < WARNW && py >= 0 && py < WARNH) picture[py * WARNW + px] = colour;
        }
  }
}

void centred(std::vector<uint8_t> &picture, int y, int scale, uint8_t colour, const char *text) {
  const int width = static_cast<int>(std::strlen(text)) * 8 * scale;
  drawstring(picture, (WARNW - width) / 2, y, scale, colour, text);
}

void writewarning(const char *dir) {
  std::vector<uint8_t> picture(WARNW * WARNH, 0);
  for (int y = 0; y < WARNH; y++)
    for (int x = 0; x < WARNW; x++) {
      const int edge = std::min(std::min(x, WARNW - 1 - x), std::min(y, WARNH - 1 - y));
      if (edge < 4 || edge == 6) picture[y * WARNW + x] = 1;
    }
  centred(picture, 16, 2, 5, "READ THIS FIRST");
  centred(picture, 44, 1, 3, "This configuration has not been");
  centred(picture, 56, 1, 3, "edited yet. Open ostrel.cfg in the");
  centred(picture, 68, 1, 3, "folder you run from and add the line");
  centred(picture, 84, 1, 4, "disclamer = 0");
  centred(picture, 116, 1, 3, "ostrel.cfg also sets the screen size,");
  centred(picture, 128, 1, 3, "the world to load, the lighting and");
  centred(picture, 140, 1, 3, "the editor.");
  centred(picture, 172, 1, 4, "Press a key to leave.");
  std::array<uint8_t, 768> palette{};
  const uint8_t colours[6][3] = {{0, 0, 0},       {176, 24, 24},   {255, 255, 80},
                                 {220, 220, 220}, {255, 255, 255}, {255, 96, 64}};
  for (int i = 0; i < 6; i++)
    for (int k = 0; k < 3; k++) palette[i * 3 + k] = colours[i][k];
  writepcx(joinpath(dir, "warn.pcx").c_str(), picture.data(), WARNW, WARNH, palette.data());
}

// An arrow pointer in program palette colours: white body, near-black outline,
// 0 transparent. Its palette is the program palette as the display takes it.
void writepointer(const char *dir, const std::array<uint8_t, 768> &program) {
  static const char *const rows[8] = {
      "o.......", "oo......", "owo.....", "owwo....",
      "owwwo...", "owwoo...", "oooowo..", "....oo..",
  };
  std::array<uint8_t, 64> pointer{};
  for (int y = 0; y < 8; y++)
    for (int x = 0; x < 8; x++) {
      const char c = rows[y][x];
      pointer[y * 8 + x] = c == 'w' ? 15 : c == 'o' ? 1 : 0;
    }
  std::array<uint8_t, 768> palette{};
  for (int k = 0; k < 768; k++) palette[k] = static_cast<uint8_t>(program[k] * 4);
  writepcx(joinpath(dir, "mouse.pcx").c_str(), pointer.data(), 8, 8, palette.data());
}

// The icon: a doorway in a wall of grey stone blocks (texture 1) opening on a
// room of sandstone blocks (texture 23) in warm light, over flagstones
// (texture 31), in the program palette's colours. Each pixel is the mean of
// 4 x 4 samples, so every size is drawn at its own resolution.
struct IconSampler {
  Texture wall = textures[1].make(), room = textures[23].make(), floor = textures[31].make();
  const std::array<uint8_t, 768> &palette;

  // The texel's colour, 0..255 each, at (u, v) in texture repeats.
  std::array<double, 3> texel(const Texture &t, double u, double v) const {
    const int x = wrap(static_cast<int>(std::floor(u * T)), T);
    const int y = wrap(static_cast<int>(std::floor(v * T)), T);
    const uint8_t i = t.texel[static_cast<size_t>(y * T + x)];
    return {palette[i * 3] * 4.05, palette[i * 3 + 1] * 4.05, palette[i * 3 + 2] * 4.05};
  }

  // x, y in 0..1 across the icon.
  std::array<double, 3> at(double x, double y) const {
    const double cx = 0.5, left = 0.27, right = 0.73, top = 0.40, bottom = 0.90;
    const double radius = (right - left) / 2;
    const bool shaft = x >= left && x <= right && y >= top && y <= bottom;
    const double dx = x - cx, dy = y - top;
    const bool arch = dy < 0 && dx * dx + dy * dy <= radius * radius;
    const double edge = 0.035;  // the dark reveal of the opening
    std::array<double, 3> c;
    if (shaft || arch) {
      const double inner = arch ? radius - std::sqrt(dx * dx + dy * dy)
                                : std::min({x - left, right - x, bottom - y});
      if (y > 0.74) {
        // The floor in perspective: rows nearer the bottom are nearer.
        const double depth = 0.16 / (y - 0.70);
        c = texel(floor, 0.5 + dx * depth * 1.6, depth * 0.9);
      } else {
        c = texel(room, x * 1.4, y * 1.4);
      }
      const double lx = x - 0.5, ly = y - 0.52;
      const double light = std::clamp(1.35 - 3.2 * std::sqrt(lx * lx + ly * ly), 0.35, 1.35);
      c = {c[0] * light * 1.08, c[1] * light, c[2] * light * 0.82};
      if (inner < edge) {
        const double shade = 0.25 + 0.75 * inner / edge;
        for (double &k : c) k *= shade;
      }
    } else {
      c = texel(wall, x * 1.5, y * 1.5);
      const double ex = x - 0.5, ey = y - 0.5;
      const double vignette = std::clamp(1.15 - 1.1 * (ex * ex + ey * ey), 0.45, 1.0);
      for (double &k : c) k *= vignette;
    }
    for (double &k : c) k = std::clamp(k, 0.0, 255.0);
    return c;
  }
};

void writeicon(const char *dir, const std::array<uint8_t, 768> &program, int size) {
  const IconSampler sampler{.palette = program};
  constexpr int SAMPLES = 4;
  std::vector<uint8_t> picture(static_cast<size_t>(size) * size * 3);
  for (int y = 0; y < size; y++)
    for (int x = 0; x < size; x++) {
      double sum[3] = {0, 0, 0};
      for (int sy = 0; sy < SAMPLES; sy++)
        for (int sx = 0; sx < SAMPLES; sx++) {
          const auto c =
              sampler.at((x + (sx + 0.5) / SAMPLES) / size, (y + (sy + 0.5) / SAMPLES) / size);
          for (int k = 0; k < 3; k++) sum[k] += c[k];
        }
      for (int k = 0; k < 3; k++)
        picture[(static_cast<size_t>(y) * size + x) * 3 + k] =
            static_cast<uint8_t>(roundi(sum[k] / (SAMPLES * SAMPLES)));
    }
  const std::string name = joinpath(dir, ("ostrel-" + std::to_string(size) + ".png").c_str());
  writepng(name.c_str(), picture.data(), size, size, static_cast<size_t>(size) * 3, nullptr);
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: ostrel-assets DIR\n");
    return 2;
  }
  try {
    platform::init();
    const auto program = programpalette();
    writetexturesheet(argv[1], program);
    writewarning(argv[1]);
    writepointer(argv[1], program);
    for (int size : {48, 128, 256}) writeicon(argv[1], program, size);
    platform::shutdown();
  } catch (const StatusExit &e) {
    std::fprintf(stderr, "ostrel-assets: %s\n", e.message.c_str());
    return 1;
  }
  return 0;
}
