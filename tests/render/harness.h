// A headless frame with synthetic textures and colour tables, and small box
// sectors to build fixture worlds from.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/construct.h"
#include "core/planes.h"
#include "core/settings.h"
#include "core/trig.h"
#include "core/world.h"
#include "light/tables.h"
#include "platform/platform.h"
#include "raster/raster.h"
#include "render/draw.h"
#include "render/portal.h"
#include "render/render.h"
#include "render/window.h"
#include "support/reset.h"
#include "video/pcx.h"
#include "video/video.h"
#include "world/loader.h"

namespace rendertest {

// Textures of the synthetic sheet.
enum : int {
  TEX_U = 1,        // texel = u (0..127)
  TEX_V = 2,        // texel = v
  TEX_CHECKER = 5,  // 16-texel checks of 100 and 110
  TEX_FLAT = 10,    // textures 10.. are flat: texture 10 + k is all 20 + 10 * k
};
inline int flat(int k) { return 20 + 10 * k; }
inline int flattexture(int k) { return TEX_FLAT + k; }

// mixtable entry for front colour a over b.
inline int mixof(int a, int b) { return (a * 3 + b * 5) & 255; }

struct Frame {
  std::vector<uint32_t> depth;
  DrawingWindow window;  // what single polys are drawn in; the whole frame unless a test narrows it
  // The work areas of single polys and portal outlines drawn on their own.
  std::unique_ptr<DrawArea> area = std::make_unique<DrawArea>();
  std::unique_ptr<PortalState> outline = std::make_unique<PortalState>();
  std::vector<uint8_t> sheet, shade, mix, rgb;

  void open(int width, int height) {
    if (!platform::initialised()) platform::init();
    resetengine();
    settings.screenwidth = width;
    settings.screenheight = height;
    setvideomode();
    depth.assign(size_t(width) * height, 0);
    renderbuffers.depthbuffer = depth.data();
    filltextures();
    filltables();
    maketrigtables();
    render.view = frameview;  // the constants of the mode just set
    render.readouts = false;
    openfullwindow(window);
  }

  void close() {
    renderbuffers.depthbuffer = nullptr;
    tables.shadetable = tables.mixtable = tables.rgbtable = nullptr;
    pictures.texturesheet = nullptr;
    freevideo();
    resetengine();
  }

  void clearframe() {
    clearframebuffer();
    std::fill(depth.begin(), depth.end(), 0);
  }

  int at(int x, int y) const { return video.frame[frameview.rowoffset[y] + x]; }

  void filltextures() {
    sheet.assign(size_t(TEXTURECOUNT) * TEXTURESIZE, 0);
    for (int t = 0; t < TEXTURECOUNT; t++)
      for (int v = 0; v < 128; v++)
        for (int u = 0; u < 128; u++) {
          int texel = 40 + t * 4 + (((u >> 3) + (v >> 3)) & 3);  // diagonal stripes
          if (t == TEX_U) texel = u;
          if (t == TEX_V) texel = v;
          if (t == TEX_CHECKER) texel = ((u / 16 + v / 16) & 1) ? 110 : 100;
          if (t >= TEX_FLAT) texel = flat(t - TEX_FLAT);
          sheet[size_t(t) * TEXTURESIZE + v * 128 + u] = uint8_t(texel);
        }
    pictures.texturesheet = sheet.data();
  }

  // Shade: the colour itself at every level (so a pixel is its texel), except
  // that colours 200..255 hold their level, to see light. Mix: a recognisable
  // sum. rgb: red only. Palette: red is colour / 4, green and blue scattered.
  void filltables() {
    shade.assign(SHADESIZE, 0);
    for (int c = 0; c < 256; c++)
      for (int l = 0; l < 128; l++) shade[c * 128 + l] = uint8_t(c >= 200 ? l : c);
    mix.assign(MIXSIZE, 0);
    for (int a = 0; a < 256; a++)
      for (int b = 0; b < 256; b++) mix[a * 256 + b] = uint8_t(mixof(a, b));
    rgb.assign(RGBSIZE, 0);
    for (int r = 0; r < 64; r++)
      for (int g = 0; g < 64; g++)
        for (int b = 0; b < 64; b++) rgb[r * 4096 + g * 64 + b] = uint8_t(r);
    tables.shadetable = shade.data();
    tables.mixtable = mix.data();
    tables.rgbtable = rgb.data();
    for (int i = 0; i < 256; i++) {
      pictures.programpalette[i * 3] = uint8_t(i / 4);
      pictures.programpalette[i * 3 + 1] = uint8_t((i * 23) % 64);
      pictures.programpalette[i * 3 + 2] = uint8_t((i * 41) % 64);
    }
  }
};

inline Point at(int x, int y, int z) {
  Point p;
  p.x = x, p.y = y, p.z = z;
  return p;
}

// A four-cornered poly whose front faces the given inside point, with its
// plane and texture space made as at start-up; added to the sector.
inline Poly *face(Sector *s, const char *name, int type, int texture, Point a, Point b, Point c,
                  Point d, Point inside) {
  Poly *p = createpoly4(name, a, b, c, d, type, texture);
  makeplane(p);
  if (p->a * inside.x + p->b * inside.y + p->c * inside.z - p->d < 0) {
    freepoly(p);
    p = createpoly4(name, d, c, b, a, type, texture);
    makeplane(p);
  }
  texturespace(p);
  addpoly(s, p);
  return p;
}

struct Box {
  int x0, y0, z0, x1, y1, z1;
  Point centre() const { return at((x0 + x1) / 2, (y0 + y1) / 2, (z0 + z1) / 2); }
};

// The six boundary planes of a box, facing in.
inline void bounds(Sector *s, const Box &b) {
  const Point in = b.centre();
  const char *n = "sectorboundary";
  face(s, n, 1, 0, at(b.x0, b.y0, b.z0), at(b.x1, b.y0, b.z0), at(b.x1, b.y1, b.z0),
       at(b.x0, b.y1, b.z0), in);
  face(s, n, 1, 0, at(b.x0, b.y0, b.z1), at(b.x1, b.y0, b.z1), at(b.x1, b.y1, b.z1),
       at(b.x0, b.y1, b.z1), in);
  face(s, n, 1, 0, at(b.x0, b.y0, b.z0), at(b.x0, b.y1, b.z0), at(b.x0, b.y1, b.z1),
       at(b.x0, b.y0, b.z1), in);
  face(s, n, 1, 0, at(b.x1, b.y0, b.z0), at(b.x1, b.y1, b.z0), at(b.x1, b.y1, b.z1),
       at(b.x1, b.y0, b.z1), in);
  face(s, n, 1, 0, at(b.x0, b.y0, b.z0), at(b.x1, b.y0, b.z0), at(b.x1, b.y0, b.z1),
       at(b.x0, b.y0, b.z1), in);
  face(s, n, 1, 0, at(b.x0, b.y1, b.z0), at(b.x1, b.y1, b.z0), at(b.x1, b.y1, b.z1),
       at(b.x0, b.y1, b.z1), in);
}

// Visible walls on the four sides, floor and ceiling of a box, one texture.
inline void walls(Sector *s, const Box &b, int texture, bool nearz = true, bool farz = true) {
  const Point in = b.centre();
  if (nearz)
    face(s, "wall", 1, texture, at(b.x0, b.y0, b.z0), at(b.x1, b.y0, b.z0), at(b.x1, b.y1, b.z0),
         at(b.x0, b.y1, b.z0), in);
  if (farz)
    face(s, "wall", 1, texture, at(b.x0, b.y0, b.z1), at(b.x1, b.y0, b.z1), at(b.x1, b.y1, b.z1),
         at(b.x0, b.y1, b.z1), in);
  face(s, "wall", 1, texture, at(b.x0, b.y0, b.z0), at(b.x0, b.y1, b.z0), at(b.x0, b.y1, b.z1),
       at(b.x0, b.y0, b.z1), in);
  face(s, "wall", 1, texture, at(b.x1, b.y0, b.z0), at(b.x1, b.y1, b.z0), at(b.x1, b.y1, b.z1),
       at(b.x1, b.y0, b.z1), in);
  face(s, "wall", 1, texture, at(b.x0, b.y0, b.z0), at(b.x1, b.y0, b.z0), at(b.x1, b.y0, b.z1),
       at(b.x0, b.y0, b.z1), in);
  face(s, "wall", 1, texture, at(b.x0, b.y1, b.z0), at(b.x1, b.y1, b.z0), at(b.x1, b.y1, b.z1),
       at(b.x0, b.y1, b.z1), in);
}

// A wall across the plane z = z with a square hole of half-size h around the
// z axis: four frame pieces of the texture, and the hole as a poly of the
// given type and name.
inline Poly *holedwall(Sector *s, const Box &b, int z, int h, int texture, int holetype,
                       const char *holename, int holetexture, const Point &in) {
  auto piece = [&](int xa, int ya, int xb, int yb) {
    face(s, "wall", 1, texture, at(xa, ya, z), at(xb, ya, z), at(xb, yb, z), at(xa, yb, z), in);
  };
  piece(b.x0, b.y0, b.x1, -h);  // above
  piece(b.x0, h, b.x1, b.y1);   // below
  piece(b.x0, -h, -h, h);       // left
  piece(h, -h, b.x1, h);        // right
  return face(s, holename, holetype, holetexture, at(-h, -h, z), at(h, -h, z), at(h, h, z),
              at(-h, h, z), in);
}

inline World *newworld() {
  World *w = startsectorout("world");
  addworld(w);
  return w;
}

inline Sector *newsector(World *w, const char *name) {
  Sector *s = startserctor(name);
  addsector(w, s);
  return s;
}

// Camera at the point, angles 0 (looking along +z).
inline void camera(int x, int y, int z, int yaw = 0, int pitch = 0) {
  model.viewpoint.x = x, model.viewpoint.y = y, model.viewpoint.z = z;
  model.yaw = int16_t(yaw), model.pitch = int16_t(pitch), model.roll = 0;
}

// A light map of one level everywhere.
inline void givelightmap(Poly *p, int level) {
  const int n = p->gridu * p->gridv;
  p->lightmap = new uint8_t[n];
  std::fill(p->lightmap, p->lightmap + n, uint8_t(level));
}

// A fixture world of tests/fixtures/render, linked and mapped, with every
// third poly lit (so that shaded, surface and blended rows are drawn).
inline void loadlit(const std::string &world) {
  loadworld((std::string(OSTREL_FIXTURES) + "/render/" + world + ".txt").c_str());
  setportals();
  int k = 0;
  for (Sector *s = model.curworld->sectors; s; s = s->next)
    for (Poly *p = s->polys; p; p = p->next, k++) {
      makeplane(p), texturespace(p);
      if (k % 3 == 1) givelightmap(p, 20 + (k * 7) % 100);
    }
}

// One empty room of a world of its own and a 320 x 240 frame to draw single
// polys into, seen through the camera as it stands.
struct OneRoom : testing::Test {
  Frame frame;
  World *world = nullptr;
  Sector *sector = nullptr;
  void SetUp() override {
    frame.open(320, 240);
    world = newworld();
    sector = newsector(world, "room");
  }
  void TearDown() override { frame.close(); }

  void draw(Poly *p) {
    transformpoly(p, viewmatrix(model.viewpoint, model.pitch, model.yaw, model.roll));
    drawpoly(p, frame.window, *frame.area);
  }
};

// A camera place and direction.
struct Shot {
  int x, y, z, yaw, pitch;
};

// `count` cameras at random near the loaded world's viewpoint, looking any
// way round and a little up or down.
inline std::vector<Shot> randomshots(std::mt19937 &random, int count) {
  std::uniform_int_distribution<int> offset(-700, 700), angle(0, 2047), tilt(-150, 150);
  std::vector<Shot> list;
  for (int k = 0; k < count; k++)
    list.push_back({model.viewpoint.x + offset(random), model.viewpoint.y + offset(random) / 3,
                    model.viewpoint.z + offset(random), angle(random),
                    (tilt(random) + 2048) % 2048});
  return list;
}

}  // namespace rendertest
