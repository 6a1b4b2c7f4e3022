// ostrel-tool map: the current world seen from above, written as a PNG picture.
// x runs to the right and z up the picture (yaw 0 looks up, 512 to the right);
// heights are left out. Each sector is filled with a dark shade of its own
// colour and outlined in it, with its name at its middle; the walls inside it
// (boxes, pillars, vwalls) as thin lines, portals, mirrors, lights with their
// range, placed objects, the camera with its direction and a scale bar are
// drawn over the sectors.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/statusexit.h"
#include "core/world.h"
#include "platform/font.h"
#include "tool/frame.h"
#include "tool/pngfile.h"
#include "tool/tool.h"

namespace {

constexpr const char *USAGE =
    "usage: ostrel-tool map WORLD -o MAP.png [--size WxH] [--camera X,Y,Z,YAW,PITCH]\n";
constexpr int MARGIN = 24;  // pixels left free around the world on every side

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb &) const = default;
};

// The outline colours of the sectors, taken in turn in file order; a sector's
// fill is its colour at a quarter of the brightness.
constexpr std::array<Rgb, 8> SECTORCOLOURS = {{{230, 80, 70},
                                               {80, 170, 240},
                                               {110, 200, 90},
                                               {230, 190, 60},
                                               {190, 110, 220},
                                               {70, 200, 190},
                                               {240, 140, 60},
                                               {200, 200, 200}}};
constexpr Rgb BACKGROUND{0, 0, 0};
constexpr Rgb WALL{170, 170, 170};
constexpr Rgb PORTAL{255, 255, 255};
constexpr Rgb MIRROR{0, 220, 255};
constexpr Rgb LIGHT{255, 160, 0};
constexpr Rgb LIGHTRANGE{110, 70, 0};
constexpr Rgb OBJECT{255, 0, 255};
constexpr Rgb CAMERA{255, 255, 0};
constexpr Rgb SCALEBAR{255, 255, 255};

Rgb fillof(const Rgb &c) {
  return {static_cast<uint8_t>(c.r / 4), static_cast<uint8_t>(c.g / 4),
          static_cast<uint8_t>(c.b / 4)};
}

class Image {
 public:
  Image(int width, int height)
      : width_(width), height_(height), rgb_(static_cast<size_t>(width) * height * 3) {}
  int width() const { return width_; }
  int height() const { return height_; }
  const uint8_t *row(int y) const { return rgb_.data() + static_cast<size_t>(y) * width_ * 3; }

  void set(int x, int y, const Rgb &c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    uint8_t *p = rgb_.data() + (static_cast<size_t>(y) * width_ + x) * 3;
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
  }

  void fill(const Rgb &c) {
    for (int y = 0; y < height_; y++)
      for (int x = 0; x < width_; x++) set(x, y, c);
  }

 private:
  int width_, height_;
  std::vector<uint8_t> rgb_;
};

// A world position seen from above.
struct Flat {
  double x = 0, z = 0;
};

// Where world positions land in the picture: the extent of the world, fitted
// inside the margin at one scale for both axes and centred.
struct Fit {
  double scale = 1;  // pixels a world unit
  double xmin = 0, zmax = 0, left = 0, top = 0;

  double px(double x) const { return left + (x - xmin) * scale; }
  double py(double z) const { return top + (zmax - z) * scale; }
  // The world position at the middle of a pixel.
  Flat flatat(int x, int y) const {
    return {xmin + (x + 0.5 - left) / scale, zmax - (y + 0.5 - top) / scale};
  }
};

Fit fitextent(double xmin, double xmax, double zmin, double zmax, int width, int height) {
  // A world without extent (one point) still gets a picture around it.
  if (xmax - xmin < 1) xmin -= 800, xmax += 800;
  if (zmax - zmin < 1) zmin -= 800, zmax += 800;
  const double room = std::max(1, width - 2 * MARGIN), high = std::max(1, height - 2 * MARGIN);
  Fit f;
  f.scale = std::min(room / (xmax - xmin), high / (zmax - zmin));
  f.xmin = xmin;
  f.zmax = zmax;
  f.left = (width - (xmax - xmin) * f.scale) / 2;
  f.top = (height - (zmax - zmin) * f.scale) / 2;
  return f;
}

double cross(const Flat &o, const Flat &a, const Flat &b) {
  return (a.x - o.x) * (b.z - o.z) - (a.z - o.z) * (b.x - o.x);
}

// The convex hull, counter-clockwise seen from above.
std::vector<Flat> hull(std::vector<Flat> points) {
  std::sort(points.begin(), points.end(),
            [](const Flat &a, const Flat &b) { return a.x < b.x || (a.x == b.x && a.z < b.z); });
  if (points.size() < 3) return points;
  std::vector<Flat> h(2 * points.size());
  size_t k = 0;
  for (size_t i = 0; i < points.size(); i++) {
    while (k >= 2 && cross(h[k - 2], h[k - 1], points[i]) <= 0) k--;
    h[k++] = points[i];
  }
  for (size_t i = points.size() - 1, t = k + 1; i > 0; i--) {
    while (k >= t && cross(h[k - 2], h[k - 1], points[i - 1]) <= 0) k--;
    h[k++] = points[i - 1];
  }
  h.resize(k - 1);
  return h;
}

void addcorners(const Poly *list, std::vector<Flat> &points) {
  for (const Poly *p = list; p; p = p->next)
    for (int i = 0; i < p->count; i++)
      if (p->points && p->points[i])
        points.push_back({double(p->points[i]->x), double(p->points[i]->z)});
}

// A sector's outline from above: the hull of its boundaries' corners, or of its
// visible polys' when it has no boundaries.
std::vector<Flat> outline(const Sector *s) {
  std::vector<Flat> points;
  addcorners(s->bounds, points);
  if (points.empty()) addcorners(s->polys, points);
  return hull(points);
}

bool inside(const std::vector<Flat> &h, const Flat &p) {
  if (h.size() < 3) return false;
  for (size_t i = 0; i < h.size(); i++)
    if (cross(h[i], h[(i + 1) % h.size()], p) < 0) return false;
  return true;
}

// A line of pixels; with width 1 more, each pixel of it grows to a 3x3 square.
void line(Image &img, double x0, double y0, double x1, double y1, const Rgb &c, int width = 0) {
  // Two steps a pixel, so that rounding never leaves a pixel out.
  const int steps =
      2 * static_cast<int>(std::ceil(std::max(std::fabs(x1 - x0), std::fabs(y1 - y0))));
  for (int i = 0; i <= steps; i++) {
    const double t = steps ? double(i) / steps : 0;
    const int x = static_cast<int>(std::floor(x0 + (x1 - x0) * t)),
              y = static_cast<int>(std::floor(y0 + (y1 - y0) * t));
    for (int dy = -width; dy <= width; dy++)
      for (int dx = -width; dx <= width; dx++) img.set(x + dx, y + dy, c);
  }
}

// The pixels whose middle lies within half a pixel of the ring. Only the part
// of the ring's square inside the picture is looked at, so a light of any range
// costs at most one pass over the picture.
void circle(Image &img, double cx, double cy, double radius, const Rgb &c) {
  const auto clampto = [](double v, int high) {
    return static_cast<int>(std::clamp(v, 0.0, static_cast<double>(high)));
  };
  const int x0 = clampto(std::floor(cx - radius - 1), img.width()),
            x1 = clampto(std::ceil(cx + radius + 1), img.width()),
            y0 = clampto(std::floor(cy - radius - 1), img.height()),
            y1 = clampto(std::ceil(cy + radius + 1), img.height());
  for (int y = y0; y < y1; y++)
    for (int x = x0; x < x1; x++)
      if (std::fabs(std::hypot(x + 0.5 - cx, y + 0.5 - cy) - radius) <= 0.5) img.set(x, y, c);
}

void disc(Image &img, double cx, double cy, int radius, const Rgb &c) {
  const int x0 = static_cast<int>(std::floor(cx)), y0 = static_cast<int>(std::floor(cy));
  for (int dy = -radius; dy <= radius; dy++)
    for (int dx = -radius; dx <= radius; dx++)
      if (dx * dx + dy * dy <= radius * radius) img.set(x0 + dx, y0 + dy, c);
}

// Text in the 8x8 glyphs, its middle at (cx, cy).
void text(Image &img, double cx, double cy, const std::string &s, const Rgb &c) {
  const uint8_t *glyphs = platform::glyphs();
  const int x0 = static_cast<int>(std::lround(cx - 4.0 * s.size())),
            y0 = static_cast<int>(std::lround(cy - 4));
  for (size_t i = 0; i < s.size(); i++) {
    const int code = static_cast<unsigned char>(s[i]) & 127;
    for (int row = 0; row < 8; row++)
      for (int col = 0; col < 8; col++)
        if (glyphs[code * 8 + row] & (0x80 >> col))
          img.set(x0 + static_cast<int>(i) * 8 + col, y0 + row, c);
  }
}

// A poly's edges seen from above (thick with width 1); a standing poly shows
// as a line, a box as its footprint.
void edges(Image &img, const Fit &f, const Poly *p, const Rgb &c, int width = 1) {
  if (!p->points) return;
  for (int i = 0; i < p->count; i++) {
    const Point *a = p->points[i], *b = p->points[(i + 1) % p->count];
    if (a && b) line(img, f.px(a->x), f.py(a->z), f.px(b->x), f.py(b->z), c, width);
  }
}

// The longest bar of 1, 2 or 5 times a power of ten world units that fits in
// a quarter of the picture's width.
void scalebar(Image &img, const Fit &f) {
  const double most = img.width() / 4.0 / f.scale;
  double units = 1;
  for (double p = 1; p * 1 <= most; p *= 10)
    for (double m : {1.0, 2.0, 5.0})
      if (p * m <= most) units = p * m;
  const double x0 = MARGIN, x1 = MARGIN + units * f.scale, y = img.height() - 6;
  line(img, x0, y, x1, y, SCALEBAR);
  line(img, x0, y - 4, x0, y, SCALEBAR);
  line(img, x1, y - 4, x1, y, SCALEBAR);
  const std::string label = std::to_string(static_cast<long long>(units)) + " units";
  text(img, x0 + 4.0 * label.size(), y - 10, label, SCALEBAR);
}

struct Camera {
  double x = 0, z = 0;
  int yaw = 0;
};

void drawcamera(Image &img, const Fit &f, const Camera &c) {
  const double a = c.yaw * 2 * M_PI / 2048;
  const double x = f.px(c.x), y = f.py(c.z);
  disc(img, x, y, 3, CAMERA);
  line(img, x, y, x + 14 * std::sin(a), y - 14 * std::cos(a), CAMERA);
}

void drawmap(Image &img, const Camera &camera) {
  std::vector<const Sector *> sectors;
  std::vector<std::vector<Flat>> outlines;
  double xmin = camera.x, xmax = camera.x, zmin = camera.z, zmax = camera.z;
  for (const Sector *s = model.curworld->sectors; s; s = s->next) {
    sectors.push_back(s);
    outlines.push_back(outline(s));
    for (const Flat &p : outlines.back()) {
      xmin = std::min(xmin, p.x), xmax = std::max(xmax, p.x);
      zmin = std::min(zmin, p.z), zmax = std::max(zmax, p.z);
    }
  }
  const Fit f = fitextent(xmin, xmax, zmin, zmax, img.width(), img.height());
  const auto colour = [](size_t i) { return SECTORCOLOURS[i % SECTORCOLOURS.size()]; };

  img.fill(BACKGROUND);
  for (int y = 0; y < img.height(); y++)
    for (int x = 0; x < img.width(); x++) {
      const Flat w = f.flatat(x, y);
      for (size_t i = outlines.size(); i-- > 0;)
        if (inside(outlines[i], w)) {
          img.set(x, y, fillof(colour(i)));
          break;
        }
    }
  for (int i = 0; i < model.lightcount; i++) {
    const Light &l = model.lights[i];
    circle(img, f.px(l.x), f.py(l.z), l.distance * f.scale, LIGHTRANGE);
  }
  // Under the outlines, so that a room's own walls and floor leave its
  // outline in its colour and only what stands inside shows.
  for (const Sector *s : sectors)
    for (const Poly *p = s->polys; p; p = p->next)
      if (solid(p)) edges(img, f, p, WALL, 0);
  for (size_t i = 0; i < outlines.size(); i++) {
    const std::vector<Flat> &h = outlines[i];
    for (size_t k = 0; k < h.size(); k++) {
      const Flat &a = h[k], &b = h[(k + 1) % h.size()];
      line(img, f.px(a.x), f.py(a.z), f.px(b.x), f.py(b.z), colour(i));
    }
  }
  for (const Sector *s : sectors)
    for (const Poly *p = s->polys; p; p = p->next)
      if (isportal(p)) edges(img, f, p, PORTAL);
      else if (ismirror(p)) edges(img, f, p, MIRROR);
  for (int i = 0; i < model.lightcount; i++)
    disc(img, f.px(model.lights[i].x), f.py(model.lights[i].z), 2, LIGHT);
  for (const PutObject *o = model.putobjects; o; o = o->next)
    if (o->pos) {
      const double x = f.px(o->pos->x), y = f.py(o->pos->z);
      line(img, x - 3, y - 3, x + 3, y - 3, OBJECT);
      line(img, x + 3, y - 3, x + 3, y + 3, OBJECT);
      line(img, x + 3, y + 3, x - 3, y + 3, OBJECT);
      line(img, x - 3, y + 3, x - 3, y - 3, OBJECT);
    }
  for (size_t i = 0; i < outlines.size(); i++) {
    if (outlines[i].empty()) continue;
    Flat middle;
    for (const Flat &p : outlines[i]) middle.x += p.x, middle.z += p.z;
    middle.x /= outlines[i].size();
    middle.z /= outlines[i].size();
    text(img, f.px(middle.x), f.py(middle.z), sectors[i]->name, colour(i));
  }
  drawcamera(img, f, camera);
  scalebar(img, f);
}

int usage() {
  std::fputs(USAGE, stderr);
  return 2;
}

}  // namespace

int toolmap(int argc, char **argv) {
  const char *world = nullptr, *out = nullptr;
  int width = 640, height = 480;
  bool hascamera = false;
  ToolCamera cam;
  for (int i = 1; i < argc; i++) {
    const bool last = i + 1 >= argc;
    if (std::strcmp(argv[i], "-o") == 0 && !last) {
      out = argv[++i];
    } else if (std::strcmp(argv[i], "--size") == 0 && !last) {
      if (!parsesize(argv[++i], width, height)) return usage();
    } else if (std::strcmp(argv[i], "--camera") == 0 && !last) {
      if (!parsecamera(argv[++i], cam)) return usage();
      hascamera = true;
    } else if (!world && argv[i][0] != '-') {
      world = argv[i];
    } else {
      return usage();
    }
  }
  if (!world || !out) return usage();
  if (width > 8192 || height > 8192) {
    std::fprintf(stderr, "ostrel-tool map: a map is at most 8192x8192 pixels\n");
    return 2;
  }
  return withworld(world, [&] {
    Camera camera{double(model.viewpoint.x), double(model.viewpoint.z), model.yaw};
    if (hascamera) camera = {double(cam.x), double(cam.z), cam.yaw};
    Image img(width, height);
    drawmap(img, camera);
    writepng(out, img.row(0), img.width(), img.height(), size_t(img.width()) * 3, nullptr);
    return 0;
  });
}
