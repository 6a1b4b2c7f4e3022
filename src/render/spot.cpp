#include "render/spot.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/settings.h"
#include "core/trig.h"
#include "light/lightmap.h"
#include "light/tables.h"
#include "platform/pacing.h"
#include "raster/raster.h"
#include "render/surface.h"
#include "video/pcx.h"

namespace {

// A value of the sine table in single precision, raised to the fifth power.
float sinefifth(int k, int diam) {
  const int index = static_cast<int>(int64_t(k) * 1024 / diam);
  const float s = static_cast<float>(trig.sintable[std::clamp(index, 0, 2047)]);
  return s * s * s * s * s;
}

// trunc toward zero of a float that may lie far outside the surface.
int32_t clampedtrunc(float v) {
  return static_cast<int32_t>(std::trunc(std::clamp(v, -1e9f, 1e9f)));
}

constexpr int32_t TABLED = 128;  // brightnesses whose colours are kept

// The colours the spot looked up, kept from spot to spot and frame to frame
// while what they are made of stays the same: the light's intensity and
// colour, the palette, and the rgb table (its place and every 256th entry:
// the table is made from the palette, so a table made again for another
// palette differs there too). -1 is a colour not looked up yet.
struct ColourStore {
  bool made = false;
  int32_t intensity = 0, lightr = 0, lightg = 0, lightb = 0;
  const uint8_t *rgbtable = nullptr;
  uint8_t palette[768] = {};
  uint8_t rgbsample[RGBSIZE / 256] = {};
  std::array<int16_t, TABLED> r{}, g{}, b{};
  std::vector<int16_t> lit = std::vector<int16_t>(size_t(TABLED) * 256, -1);

  bool madefor(int32_t light) const {
    if (!made || intensity != light || lightr != settings.lightr || lightg != settings.lightg ||
        lightb != settings.lightb || rgbtable != tables.rgbtable ||
        std::memcmp(palette, pictures.programpalette, sizeof palette) != 0)
      return false;
    if (rgbtable)
      for (int k = 0; k < RGBSIZE / 256; k++)
        if (rgbsample[k] != rgbtable[k * 256 + (k & 255)]) return false;
    return true;
  }
  void makefor(int32_t light) {
    made = true;
    intensity = light;
    lightr = settings.lightr, lightg = settings.lightg, lightb = settings.lightb;
    rgbtable = tables.rgbtable;
    std::memcpy(palette, pictures.programpalette, sizeof palette);
    if (rgbtable)
      for (int k = 0; k < RGBSIZE / 256; k++) rgbsample[k] = rgbtable[k * 256 + (k & 255)];
    for (int32_t m = 0; m < TABLED; m++) {
      r[m] = static_cast<int16_t>(m * settings.lightr / light);
      g[m] = static_cast<int16_t>(m * settings.lightg / light);
      b[m] = static_cast<int16_t>(m * settings.lightb / light);
    }
    std::fill(lit.begin(), lit.end(), int16_t(-1));
  }
};
ColourStore keptcolours;
// Whether a spot is using keptcolours: one that starts meanwhile makes its own.
std::atomic<bool> keptinuse{false};

// What the spot makes of colour p at brightness m: m * channel / intensity
// added to each channel, through the rgb table. Brightnesses up to the spot's
// own peak (the most it asks for, at most TABLED - 1) are looked up once and
// kept (ColourStore). Rows painted at once share the colours: a colour is the
// same whoever looks it up first, so a relaxed store of it is enough.
class SpotColours {
 public:
  SpotColours(int32_t light, float peak)
      : intensity(light), known(std::clamp(clampedtrunc(peak) + 1, 0, TABLED)) {
    if (keptinuse.exchange(true, std::memory_order_acquire)) {
      own = std::make_unique<ColourStore>();
      store = own.get();
    } else {
      store = &keptcolours;
    }
    if (!store->madefor(light)) store->makefor(light);
  }
  SpotColours(const SpotColours &) = delete;
  SpotColours &operator=(const SpotColours &) = delete;
  ~SpotColours() {
    if (!own) keptinuse.store(false, std::memory_order_release);
  }
  uint8_t lightened(uint8_t p, int32_t m) {
    if (m < 0 || m >= known)
      return added(p, m * settings.lightr / intensity, m * settings.lightg / intensity,
                   m * settings.lightb / intensity);
    const std::atomic_ref<int16_t> colour(store->lit[size_t(m) * 256 + p]);
    int16_t value = colour.load(std::memory_order_relaxed);
    if (value < 0) {
      value = added(p, store->r[m], store->g[m], store->b[m]);
      colour.store(value, std::memory_order_relaxed);
    }
    return static_cast<uint8_t>(value);
  }

 private:
  static uint8_t added(uint8_t p, int32_t dr, int32_t dg, int32_t db) {
    const uint8_t *rgb = pictures.programpalette + p * 3;
    const int32_t red = std::min<int32_t>(rgb[0] + dr, 63);
    const int32_t green = std::min<int32_t>(rgb[1] + dg, 63);
    const int32_t blue = std::min<int32_t>(rgb[2] + db, 63);
    return tables.rgbtable[std::max(red, 0) * 4096 + std::max(green, 0) * 64 + std::max(blue, 0)];
  }
  int32_t intensity;
  int32_t known;  // brightnesses 0 .. known - 1 are looked up in the store
  ColourStore *store = nullptr;
  std::unique_ptr<ColourStore> own;  // when the kept one is in use
};

// The spot as it falls on the poly's surface at its level, or no spot (diameter
// 0) when the level leaves none of it.
SpotMark spotmark(const Poly *poly, float lu, float lv, int32_t diam, float amp,
                  int32_t intensity) {
  const int32_t level = poly->surflevel > 0 ? poly->surflevel : 1;
  diam /= level;
  lu /= static_cast<float>(level);
  lv /= static_cast<float>(level);
  const int32_t r = diam / 2;
  SpotMark spot;
  if (diam <= 0) return spot;
  spot.x0 = clampedtrunc(lu - static_cast<float>(r));
  spot.x1 = clampedtrunc(lu + static_cast<float>(r));
  spot.y0 = clampedtrunc(lv - static_cast<float>(r));
  spot.y1 = clampedtrunc(lv + static_cast<float>(r));
  spot.diam = diam;
  spot.amp = amp;
  spot.intensity = intensity;
  return spot;
}

void paintspot(Poly *poly, const Light &light) {
  const LightFrame f = lightframe(poly, light);
  if (!takeslight(poly) || !poly->lightmap || !infront(poly, light)) return;
  const float D = static_cast<float>(light.distance);
  const float I = static_cast<float>(light.intensity);
  const float lu = static_cast<float>(f.lx) * static_cast<float>(poly->texsize) / 900.0f -
                   static_cast<float>(poly->uadd);
  const float lv = static_cast<float>(f.ly) * static_cast<float>(poly->texsize) / 900.0f -
                   static_cast<float>(poly->vadd);
  const float w = D - std::fabs(static_cast<float>(f.lz));
  const float amp = w * I / D;
  const int32_t diam = clampedtrunc(w * 2 * static_cast<float>(poly->texsize) / 900.0f);
  SurfaceStore &store = poly->store;
  if (diam <= 0 || w <= 0 || w > D || !(poly->store.surface || store.freed)) return;

  const SpotMark spot = spotmark(poly, lu, lv, diam, amp, light.intensity);
  // A freed surface only remembers where the spot is, for when it is made again.
  if (store.freed) {
    store.spot = spot;
    return;
  }
  spotclean(poly);
  if (spot.diam > 0) paintmark(poly, spot);
}

}  // namespace

namespace {

// Below this many texels a spot is painted on the calling thread: handing
// its rows out costs more than it saves (measured on the lit demo).
constexpr int64_t SHAREDTEXELS = 4096;
// A piece has at least this many texels, and there is at most one per band:
// a piece first has to fetch the colours the spot looks up from the caches of
// other cores, which costs about as much as painting a thousand texels, so
// smaller pieces only add to the wait.
constexpr int64_t PIECETEXELS = 1024;

// A spot's paint of the square it covers, row by row. Every texel is a
// function of its place and its clean colour alone, so the rows may be
// painted in any order, on any thread.
class SpotPaint {
 public:
  SpotPaint(Poly *into, const SpotMark &mark, const SpotSquare &square)
      : poly(into),
        spot(mark),
        c(square),
        columns(size_t(c.xb - c.xa)),
        colours(spot.intensity, spot.amp) {
    for (int32_t x = c.xa; x < c.xb; x++)
      columns[size_t(x - c.xa)] = sinefifth(x - spot.x0, spot.diam);
  }
  // Rows from .. to - 1.
  void paintrows(int32_t from, int32_t to) {
    for (int32_t y = from; y < to; y++) paintrow(y);
  }

 private:
  void paintrow(int32_t y) {
    const int32_t rowamp =
        static_cast<int32_t>(std::trunc(sinefifth(y - spot.y0, spot.diam) * spot.amp));
    const float rowscale = static_cast<float>(rowamp);
    uint8_t *row = poly->store.surface + size_t(y) * poly->surfw + size_t(c.xa);
    const size_t n = columns.size();
    size_t k = 0;
#if defined(__SSE2__)
    // The brightnesses four columns at a time: the same products, truncated
    // toward zero as one instruction does it for every value an int holds.
    const __m128 scale = _mm_set1_ps(rowscale);
    alignas(16) int32_t m[4];
    for (; k + 4 <= n; k += 4) {
      const __m128 lit = _mm_mul_ps(_mm_loadu_ps(columns.data() + k), scale);
      _mm_store_si128(reinterpret_cast<__m128i *>(m), _mm_cvttps_epi32(lit));
      row[k] = colours.lightened(row[k], m[0]);
      row[k + 1] = colours.lightened(row[k + 1], m[1]);
      row[k + 2] = colours.lightened(row[k + 2], m[2]);
      row[k + 3] = colours.lightened(row[k + 3], m[3]);
    }
#endif
    for (; k < n; k++) {
      const int32_t m1 = static_cast<int32_t>(std::trunc(columns[k] * rowscale));
      row[k] = colours.lightened(row[k], m1);
    }
  }

  Poly *poly;
  const SpotMark spot;
  const SpotSquare c;
  std::vector<float> columns;
  SpotColours colours;
};

}  // namespace

void paintmark(Poly *poly, const SpotMark &spot) {
  const SpotSquare c = spotsquare(poly, spot);
  poly->store.spot = spot;
  poly->store.painted[poly->store.spotcopy] = spot;
  if (c.xa >= c.xb || c.ya >= c.yb) return;
  SpotPaint paint(poly, spot, c);
  const int32_t rows = c.yb - c.ya;
  const int64_t texels = int64_t(rows) * (c.xb - c.xa);
  // While a frame is being filled the bands are its own; at a frame-rate cap
  // the frame loop paints alone, since waking the bands would cost them more
  // than their share of a spot.
  if (texels < SHAREDTEXELS || framefilling() || platform::paced()) {
    paint.paintrows(c.ya, c.yb);
    return;
  }
  const int pieces = int(std::min<int64_t>({rows, bandcount(), texels / PIECETEXELS}));
  runonbands(pieces, [&](int k) {
    paint.paintrows(c.ya + int32_t(int64_t(rows) * k / pieces),
                    c.ya + int32_t(int64_t(rows) * (k + 1) / pieces));
  });
}

void dynamiclight(int light, Sector *sector) {
  if (!sector || light < 0 || light >= model.lightcount) return;
  const Light &l = model.lights[light];
  if (l.intensity <= 0 || l.distance <= 0) return;
  for (Poly *poly = sector->polys; poly; poly = poly->next)
    if (hasframe(poly)) paintspot(poly, l);
}
