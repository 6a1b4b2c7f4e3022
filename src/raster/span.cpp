// The three span drawers. Each row is set up once from the edge tables; the
// exact perspective division is made once per 16 pixels and u, v, depth and
// light advance linearly in fixed point in between.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/saturate.h"
#include "raster/span.h"

namespace {

constexpr int BLOCK = 16;

// After a block's advance a 1/z strictly between -FARGUARD and FARGUARD
// becomes 1, to keep the perspective division away from zero. World
// coordinates are 32-bit, so no corner lies farther than about 7.5e9 units
// and no 1/z of a point on a drawn poly comes below about 1.3e-10: the guard
// sits far below that, so a far block keeps its own depth and texture.
constexpr float FARGUARD = 1e-12f;

// The drawers' own bounds on 1/z at a block boundary (see Perspective): the
// shading and blending drawers use one, the surface drawer one ten times finer.
// Both are the system's own values.
constexpr double SHADEGUARD = 0.0001;
constexpr double SURFACEGUARD = 0.00001;

// A span whose 1/z is exactly 0 at its start takes this 1/z instead: the
// system's own value, far nearer than any drawn depth, so that the span wins
// the depth test rather than divide by zero.
constexpr float ZEROWZ = 9555350;

// Single-precision value to a 32-bit integer, toward zero; saturating where
// the original value does not fit.
inline int32_t truncint(float x) {
  if (!(x < 2147483648.0f)) return INT32_MAX;
  if (x < -2147483648.0f) return INT32_MIN;
  return static_cast<int32_t>(x);
}

inline int32_t blockstep(int32_t from, int32_t to) {
  return static_cast<int32_t>(static_cast<uint32_t>(to) - static_cast<uint32_t>(from)) >> 4;
}

inline int32_t advance(int32_t value, int32_t step) {
  return static_cast<int32_t>(static_cast<uint32_t>(value) + static_cast<uint32_t>(step));
}

// One row's values after the set-up common to the three drawers.
struct Span {
  int32_t x1, x2;         // pixels x1 .. x2 - 1
  float uz, vz, wz;       // at x1
  float duz, dvz, dwz;    // per pixel
  int32_t light, dlight;  // 8.8
};

bool setupspan(const RowEdges &e, bool withlight, Span &s) {
  const int32_t wl = e.wl, wr = e.wr;
  if (wl >= wr) return false;
  s.x1 = truncint(e.lx);
  s.x2 = truncint(e.rx);
  if (!(s.x2 >= wl && s.x1 < wr)) return false;
  // A capped edge makes a span up to 2^32 pixels long: its length and the
  // pixels skipped left of the window are taken in 64 bits.
  int64_t n = int64_t(s.x2) - s.x1;
  if (n == 0) n = 1;
  const float fn = static_cast<float>(n);
  s.dwz = (e.rwz - e.lwz) / fn;
  s.duz = (e.ruz - e.luz) / fn;
  s.dvz = (e.rvz - e.lvz) / fn;
  s.uz = e.luz;
  s.vz = e.lvz;
  s.wz = e.lwz;
  if (withlight) {
    s.light = e.llight * 256;
    s.dlight = static_cast<int32_t>((int64_t(e.rlight) - e.llight) * 256 / n);
  } else {
    s.light = s.dlight = 0;
  }
  if (s.x2 > wr) s.x2 = wr + 1;
  if (s.x1 <= wl) {
    const int64_t k = int64_t(wl) - s.x1;
    const float fk = static_cast<float>(k);
    s.uz += s.duz * fk;
    s.vz += s.dvz * fk;
    s.wz += s.dwz * fk;
    // k is at most n, so the light moves by at most its own range.
    s.light = advance(s.light, static_cast<int32_t>(int64_t(s.dlight) * k));
    s.x1 = wl;
  }
  if (s.wz == 0) s.wz = ZEROWZ;
  return true;
}

// Texture coordinates at a block boundary, 16.16.
struct Coordinates {
  int32_t u, v;
};

#if defined(__SSE2__)
// Packed divisions and multiplications round each lane exactly as the single
// operation would. The conversions give 0x80000000 for anything at or above
// 2^31 (and NaN), where the scalar forms saturate to INT32_MAX; flipping every
// bit of those lanes gives that.
inline __m128i saturated(__m128i converted, __m128 values) {
  const __m128 over = _mm_cmpnlt_ps(values, _mm_set1_ps(2147483648.0f));
  return _mm_xor_si128(converted, _mm_castps_si128(over));
}

#else
// trunc((u/z) * 65536 / (1/z)): the form spanshade and spanblend use.
inline Coordinates dividedcoordinates(float uz, float vz, float wz) {
  return {truncint(uz * 65536.0f / wz), truncint(vz * 65536.0f / wz)};
}

// tofixed((u/z) * (1 / (1/z))): the form spansurface uses.
inline Coordinates reciprocalcoordinates(float uz, float vz, float wz) {
  return {tofixed(uz * (1.0f / wz)), tofixed(vz * (1.0f / wz))};
}
#endif

// The depth values of a full block, depth, depth + step, ... as the pixel loop
// makes them: which of them are nearer than the buffer holds (bit k for pixel
// k), and writing all of them.
struct BlockDepths {
#if defined(__SSE2__)
  __m128i ramp, step4;
  uint32_t perpixel;
  explicit BlockDepths(uint32_t step)
      : ramp(_mm_setr_epi32(0, int32_t(step), int32_t(2 * step), int32_t(3 * step))),
        step4(_mm_set1_epi32(int32_t(4 * step))),
        perpixel(step) {}
  uint32_t step() const { return perpixel; }

  // The block's depths with their top bits flipped, as nearer worked them out.
  struct Values {
    __m128i flipped[4];
  };

  int nearer(const uint32_t *row, uint32_t depth, Values &values) const {
    // Unsigned comparison through the signed one, both sides flipped at the
    // top bit (for the ramp, flipping the start flips every value).
    const __m128i top = _mm_set1_epi32(INT32_MIN);
    __m128i d = _mm_add_epi32(_mm_set1_epi32(int32_t(depth ^ 0x80000000u)), ramp);
    __m128i wins[4];
    for (int q = 0; q < 4; q++, d = _mm_add_epi32(d, step4)) {
      const __m128i held = _mm_loadu_si128(reinterpret_cast<const __m128i *>(row + 4 * q));
      values.flipped[q] = d;
      wins[q] = _mm_cmpgt_epi32(d, _mm_xor_si128(held, top));
    }
    const __m128i bytes =
        _mm_packs_epi16(_mm_packs_epi32(wins[0], wins[1]), _mm_packs_epi32(wins[2], wins[3]));
    return _mm_movemask_epi8(bytes);
  }

  void store(uint32_t *row, const Values &values) const {
    const __m128i top = _mm_set1_epi32(INT32_MIN);
    for (int q = 0; q < 4; q++)
      _mm_storeu_si128(reinterpret_cast<__m128i *>(row + 4 * q),
                       _mm_xor_si128(values.flipped[q], top));
  }
#else
  uint32_t perpixel;
  explicit BlockDepths(uint32_t step) : perpixel(step) {}
  uint32_t step() const { return perpixel; }

  struct Values {
    uint32_t first;
  };

  int nearer(const uint32_t *row, uint32_t depth, Values &values) const {
    values.first = depth;
    int mask = 0;
    for (int k = 0; k < 16; k++, depth += perpixel)
      if (row[k] < depth) mask |= 1 << k;
    return mask;
  }

  void store(uint32_t *row, const Values &values) const {
    uint32_t depth = values.first;
    for (int k = 0; k < 16; k++, depth += perpixel) row[k] = depth;
  }
#endif
};

constexpr int ALLNEARER = 0xffff;

// Where a block starts and how u, v and the light step along it.
struct Steps {
  int32_t u, v, light;
  int32_t du, dv, dlight;
};

// The texture drawers keep u and v shifted up by 9 bits: the 7 bits that
// pick a texel column (bits 16 to 22 of u) are then the top bits, and the
// shifted values step exactly as the 16.16 ones do, modulo 2^32.
inline void shiftup(Steps &s) {
  s.u = static_cast<int32_t>(static_cast<uint32_t>(s.u) << 9);
  s.v = static_cast<int32_t>(static_cast<uint32_t>(s.v) << 9);
  s.du = static_cast<int32_t>(static_cast<uint32_t>(s.du) << 9);
  s.dv = static_cast<int32_t>(static_cast<uint32_t>(s.dv) << 9);
}

// Row-major index of the texel at shifted-up coordinates, wrapping at 128 both ways.
inline uint32_t texelindex(int32_t u, int32_t v) {
  return ((static_cast<uint32_t>(v) >> 25) << 7) | (static_cast<uint32_t>(u) >> 25);
}

// The offset of the turned-over shade table's row for an 8.8 light.
inline uint32_t shaderow(int32_t light) { return ((static_cast<uint32_t>(light) >> 8) & 127) << 8; }

// What each drawer writes: painter.pixel(out, u, v, light) writes one pixel.
// A block wholly in front of what was drawn there before is written without
// a test, in a loop the compiler unrolls.
template <typename Painter>
void eachpixel(const Painter &painter, uint8_t *out, Steps s) {
  for (int k = 0; k < BLOCK; k++) {
    painter.pixel(out[k], s.u, s.v, s.light);
    s.u = advance(s.u, s.du);
    s.v = advance(s.v, s.dv);
    s.light = advance(s.light, s.dlight);
  }
}

#if defined(__SSE2__)
// A full block's values in four vectors of four lanes, start + k * step for
// pixel k, stepping modulo 2^32 as the pixel loop does.
struct BlockLanes {
  __m128i at, step4;
  BlockLanes(int32_t start, int32_t step) {
    const __m128i d = _mm_set1_epi32(step);
    // 0, step, 2 step, 3 step
    const __m128i ramp = _mm_add_epi32(_mm_add_epi32(_mm_slli_si128(d, 4), _mm_slli_si128(d, 8)),
                                       _mm_slli_si128(d, 12));
    at = _mm_add_epi32(_mm_set1_epi32(start), ramp);
    step4 = _mm_slli_epi32(d, 2);
  }
  __m128i next() {
    const __m128i now = at;
    at = _mm_add_epi32(at, step4);
    return now;
  }
};

// Writes the 16 bytes look(index) of a full block's indices, four to a
// vector, gathered in two 64-bit words and stored at once: a byte store a
// pixel would keep the processor's store ports busier than its loads.
template <typename Look>
inline void gatherblock(uint8_t *out, const __m128i (&index)[4], const Look &look) {
  uint64_t word[2];
  for (int half = 0; half < 2; half++) {
    uint64_t bytes = 0;
    for (int q = 0; q < 2; q++) {
      const __m128i lanes = index[2 * half + q];
      const uint64_t low = uint64_t(_mm_cvtsi128_si64(lanes));
      const uint64_t high = uint64_t(_mm_cvtsi128_si64(_mm_unpackhi_epi64(lanes, lanes)));
      const int at = 32 * q;
      bytes |= uint64_t(look(uint32_t(low))) << at |
               uint64_t(look(uint32_t(low >> 32))) << (at + 8) |
               uint64_t(look(uint32_t(high))) << (at + 16) |
               uint64_t(look(uint32_t(high >> 32))) << (at + 24);
    }
    word[half] = bytes;
  }
  std::memcpy(out, word, sizeof word);
}

// The texel indices of a full block of shifted-up coordinates, as texelindex
// makes them, four to a vector.
inline void texelindices(const Steps &s, __m128i (&index)[4]) {
  BlockLanes u(s.u, s.du), v(s.v, s.dv);
  const __m128i rows = _mm_set1_epi32(127 << 7);
  for (__m128i &q : index)
    q = _mm_or_si128(_mm_and_si128(_mm_srli_epi32(v.next(), 18), rows),
                     _mm_srli_epi32(u.next(), 25));
}
#endif

// A texture at one light level.
struct LevelPainter {
  const uint8_t *texture, *level;
  void pixel(uint8_t &out, int32_t u, int32_t v, int32_t) const {
    out = level[texture[texelindex(u, v)]];
  }
  static void preparesteps(Steps &s) { shiftup(s); }
  static constexpr bool clamped = false;
  // A full block: the indices worked out four at a time, then looked up.
  void block(uint8_t *out, const Steps &s) const {
#if defined(__SSE2__)
    __m128i index[4];
    texelindices(s, index);
    const uint8_t *from = texture, *to = level;
    gatherblock(out, index, [from, to](uint32_t k) { return to[from[k]]; });
#else
    eachpixel(*this, out, s);
#endif
  }
};

// A texture with the light stepping along the span.
struct ShadePainter {
  const uint8_t *texture, *shade;
  void pixel(uint8_t &out, int32_t u, int32_t v, int32_t light) const {
    out = shade[shaderow(light) + texture[texelindex(u, v)]];
  }
  static void preparesteps(Steps &s) { shiftup(s); }
  static constexpr bool clamped = false;
  // A full block: texel indices and shade rows (shaderow: the light's bits 8
  // to 14) worked out four at a time, then looked up.
  void block(uint8_t *out, const Steps &s) const {
#if defined(__SSE2__)
    // Each lane holds the shade row in its high half and the texel index (14
    // bits) in its low half.
    __m128i index[4];
    texelindices(s, index);
    BlockLanes light(s.light, s.dlight);
    const __m128i levels = _mm_set1_epi32(127 << 8);
    for (__m128i &q : index)
      q = _mm_or_si128(q, _mm_slli_epi32(_mm_and_si128(light.next(), levels), 16));
    const uint8_t *from = texture, *to = shade;
    gatherblock(out, index, [from, to](uint32_t k) { return to[(k >> 16) + from[k & 0xffff]]; });
#else
    eachpixel(*this, out, s);
#endif
  }
};

inline int32_t clampto(int32_t value, int32_t size) {
  if (value > size - 1) value = size - 1;
  if (value < 0) value = 0;
  return value;
}

// Whether a coordinate stepping count times from start (16.16, modulo 2^32
// as the drawers step it) stays within 0 .. size - 1 at every pixel. The ends
// are taken exactly; when both lie inside, no step wrapped on the way.
// top is the coordinate's bound for the size (coordinatetop).
inline bool within(int32_t start, int32_t step, int32_t count, int64_t top) {
  const int64_t last = int64_t(start) + int64_t(step) * (count - 1);
  return uint64_t(int64_t(start)) < uint64_t(top) && uint64_t(last) < uint64_t(top);
}

// The first 16.16 coordinate past a side of size texels, or past the 32-bit range.
inline int64_t coordinatetop(int32_t size) {
  return std::min(int64_t(size) << 16, int64_t(INT32_MAX) + 1);
}

// Surface texels, read with u and v clamped to the surface's edges; a block
// whose every pixel lies inside the surface is read without the clamp.
struct SurfaceTexels {
  const uint8_t *surface;
  int32_t w, h;
  int64_t utop, vtop;  // coordinatetop(w), coordinatetop(h)
  SurfaceTexels(const uint8_t *texels, int32_t width, int32_t height)
      : surface(texels), w(width), h(height), utop(coordinatetop(w)), vtop(coordinatetop(h)) {}
  // Whether the width fits a signed 16-bit value, so that a texel's row and
  // column inside the surface multiply out in one packed step. (Inside, both
  // coordinates lie below 2^31 (see within), so row and column are below 2^15.)
  bool packed() const { return w <= 32767; }
  uint8_t clampedat(int32_t u, int32_t v) const {
    return surface[clampto(v >> 16, h) * w + clampto(u >> 16, w)];
  }
  uint8_t insideat(int32_t u, int32_t v) const { return surface[(v >> 16) * w + (u >> 16)]; }
  bool inside(const Steps &s, int32_t count) const {
    return within(s.u, s.du, count, utop) && within(s.v, s.dv, count, vtop);
  }
};

template <bool Inside>
struct SurfacePainter {
  SurfaceTexels texels;
  void pixel(uint8_t &out, int32_t u, int32_t v, int32_t) const {
    out = Inside ? texels.insideat(u, v) : texels.clampedat(u, v);
  }
  static void preparesteps(Steps &) {}
  static constexpr bool clamped = !Inside;
  SurfacePainter<true> inner() const { return {texels}; }
  // A full block. Inside the surface, u >> 16 and v >> 16 of every pixel lie
  // in 0 .. w - 1 and 0 .. h - 1, below 2^15; on a packed surface the two go
  // into one lane's 16-bit halves and (v >> 16) * w + (u >> 16) is one
  // multiply-add.
  void block(uint8_t *out, const Steps &s) const {
#if defined(__SSE2__)
    if (Inside && texels.packed()) {
      __m128i index[4];
      BlockLanes u(s.u, s.du), v(s.v, s.dv);
      const __m128i high = _mm_set1_epi32(int32_t(0xffff0000u));
      const __m128i across = _mm_set1_epi32(int32_t(uint32_t(texels.w) << 16 | 1u));
      for (__m128i &q : index)
        q = _mm_madd_epi16(
            _mm_or_si128(_mm_and_si128(v.next(), high), _mm_srli_epi32(u.next(), 16)), across);
      const uint8_t *surface = texels.surface;
      gatherblock(out, index, [surface](uint32_t k) { return surface[k]; });
      return;
    }
#endif
    eachpixel(*this, out, s);
  }
};

// The surface blended over what the frame holds.
template <bool Inside>
struct BlendPainter {
  SurfaceTexels texels;
  const uint8_t *mix;
  void pixel(uint8_t &out, int32_t u, int32_t v, int32_t) const {
    out = mix[(Inside ? texels.insideat(u, v) : texels.clampedat(u, v)) * 256 + out];
  }
  static void preparesteps(Steps &) {}
  static constexpr bool clamped = !Inside;
  BlendPainter<true> inner() const { return {texels, mix}; }
  void block(uint8_t *out, const Steps &s) const { eachpixel(*this, out, s); }
};

// The smallest float at or above a positive double.
inline float roundedup(double value) {
  float f = static_cast<float>(value);
  if (static_cast<double>(f) < value) f = std::nextafter(f, HUGE_VALF);
  return f;
}

// The exact perspective points of a row, one per block boundary: the texture
// coordinates there and the depth the block starting there begins with.
struct Boundary {
  Coordinates at;
  uint32_t depth;
};

// The boundaries of up to CHUNK blocks of a row, worked out ahead of their
// pixels: first u/z, v/z and 1/z one after another, as the steps add up, then
// the divisions and conversions four boundaries at a time.
constexpr int CHUNK = 32;

struct BoundaryPoints {
  // u/z, v/z, 1/z and 1/z again at each boundary, written in one store and
  // read in one load (a vector load of values written one by one would wait
  // for the writes to reach the cache); three spare entries past the last
  // boundary, for the last four at a time.
  alignas(16) float point[CHUNK + 4][4];
  alignas(16) int32_t u[CHUNK + 4], v[CHUNK + 4];
  alignas(16) uint32_t depth[CHUNK + 4];

  Boundary operator[](int k) const { return {{u[k], v[k]}, depth[k]}; }

  // Points 0..last worked out; Surface takes the reciprocal form of the
  // coordinates, the others the divided one.
  template <bool Surface>
  void convert(int last) {
#if defined(__SSE2__)
    for (int k = last + 1; k < last + 4; k++) _mm_store_ps(point[k], _mm_set1_ps(1.0f));
    const __m128 fixed = _mm_set1_ps(65536.0f);
    for (int k = 0; k <= last; k += 4) {
      __m128 uz = _mm_load_ps(point[k]), vz = _mm_load_ps(point[k + 1]),
             w = _mm_load_ps(point[k + 2]), spare = _mm_load_ps(point[k + 3]);
      _MM_TRANSPOSE4_PS(uz, vz, w, spare);
      __m128 fu, fv;
      __m128i iu, iv;
      if (Surface) {
        const __m128 r = _mm_div_ps(_mm_set1_ps(1.0f), w);
        fu = _mm_mul_ps(_mm_mul_ps(uz, r), fixed);
        fv = _mm_mul_ps(_mm_mul_ps(vz, r), fixed);
        iu = _mm_cvtps_epi32(fu);  // the default rounding: nearest, ties to even
        iv = _mm_cvtps_epi32(fv);
      } else {
        fu = _mm_div_ps(_mm_mul_ps(uz, fixed), w);
        fv = _mm_div_ps(_mm_mul_ps(vz, fixed), w);
        iu = _mm_cvttps_epi32(fu);
        iv = _mm_cvttps_epi32(fv);
      }
      const __m128 fd = _mm_mul_ps(_mm_mul_ps(w, _mm_set1_ps(256.0f)), fixed);  // tofixed(wz * 256)
      _mm_store_si128(reinterpret_cast<__m128i *>(u + k), saturated(iu, fu));
      _mm_store_si128(reinterpret_cast<__m128i *>(v + k), saturated(iv, fv));
      _mm_store_si128(reinterpret_cast<__m128i *>(depth + k), saturated(_mm_cvtps_epi32(fd), fd));
    }
#else
    for (int k = 0; k <= last; k++) {
      const float uz = point[k][0], vz = point[k][1], wz = point[k][2];
      const Coordinates c =
          Surface ? reciprocalcoordinates(uz, vz, wz) : dividedcoordinates(uz, vz, wz);
      u[k] = c.u;
      v[k] = c.v;
      depth[k] = static_cast<uint32_t>(tofixed(wz * 256));
    }
#endif
  }
};

// The end of a row's last, shorter block lies past the row's end, where the
// poly's plane may run toward the horizon; only its texture coordinates are
// used, for the block's steps. There a 1/z strictly between -g and g (the
// drawer's own bound, compared as the decimal value) becomes 1 when the block
// itself starts nearer than 1/g; a far block's end keeps its own value down to
// FARGUARD like every other boundary.
template <bool Surface>
class Perspective {
 public:
  Perspective(const Span &s, double guard)
      : uz(s.uz),
        vz(s.vz),
        wz(s.wz),
        duz16(s.duz * BLOCK),
        dvz16(s.dvz * BLOCK),
        dwz16(s.dwz * BLOCK),
        nearguard(roundedup(guard)),
        x(s.x1),
        x2(s.x2) {
    if (Surface && wz > -FARGUARD && wz < FARGUARD) wz = 1;
#if defined(__SSE2__)
    at = _mm_setr_ps(uz, vz, wz, wz);
    step = _mm_setr_ps(duz16, dvz16, dwz16, dwz16);
#endif
  }

  // u/z, v/z and 1/z at the boundary last reached into points[k].
  void here(BoundaryPoints &points, int k) const {
#if defined(__SSE2__)
    _mm_store_ps(points.point[k], at);
#else
    points.point[k][0] = uz;
    points.point[k][1] = vz;
    points.point[k][2] = points.point[k][3] = wz;
#endif
  }

  // On to the next boundary, 16 pixels on. The vector adds each lane as the
  // single additions do; 1/z is kept apart too, for the guard.
  void next() {
    const float from = std::fabs(wz);
    uz += duz16;
    vz += dvz16;
    wz += dwz16;
    x += BLOCK;
    const float guard = x > x2 && from >= nearguard ? nearguard : FARGUARD;
#if defined(__SSE2__)
    at = _mm_add_ps(at, step);
    if (std::fabs(wz) < guard) {
      wz = 1;
      at = _mm_movelh_ps(at, _mm_set1_ps(1.0f));
    }
#else
    if (std::fabs(wz) < guard) wz = 1;
#endif
  }

 private:
  float uz, vz, wz;
  const float duz16, dvz16, dwz16;
#if defined(__SSE2__)
  __m128 at, step;  // uz, vz, wz, wz and their steps
#endif
  // The drawer's bound as the smallest float at or above it: a float lies
  // below (at or above) the decimal bound exactly when it lies below (at or
  // above) this one.
  const float nearguard;
  int32_t x;  // where the boundary last worked out lies
  const int32_t x2;
};

// Writes the pixels of one block that pass the depth test, u and v already
// stepping from the block's start.
template <bool Vector, typename Painter>
void paintblock(const Painter &painter, const BlockDepths &blockdepths, uint32_t *held,
                uint8_t *pixels, int32_t count, uint32_t depth, Steps step) {
  if (count == BLOCK) {
    BlockDepths::Values values;
    const int nearer = blockdepths.nearer(held, depth, values);
    if (nearer == ALLNEARER) {
      blockdepths.store(held, values);
      if constexpr (Vector) painter.block(pixels, step);
      else eachpixel(painter, pixels, step);
    }
    if (nearer == 0 || nearer == ALLNEARER) return;
  }
  for (int k = 0; k < count; k++) {
    if (held[k] < depth) {
      held[k] = depth;
      painter.pixel(pixels[k], step.u, step.v, step.light);
    }
    step.u = advance(step.u, step.du);
    step.v = advance(step.v, step.dv);
    step.light = advance(step.light, step.dlight);
    depth += blockdepths.step();
  }
}

// One block; u and v step linearly from one boundary to the next.
template <bool Vector, typename Painter>
void drawblock(const Painter &painter, const BlockDepths &blockdepths, uint32_t *held,
               uint8_t *pixels, int32_t count, const Boundary &start, const Boundary &end,
               int32_t light, const Span &s) {
  Steps step{start.at.u,
             start.at.v,
             light,
             blockstep(start.at.u, end.at.u),
             blockstep(start.at.v, end.at.v),
             s.dlight};
  painter.preparesteps(step);
  if constexpr (Painter::clamped) {
    if (painter.texels.inside(step, count)) {
      paintblock<Vector>(painter.inner(), blockdepths, held, pixels, count, start.depth, step);
      return;
    }
  }
  paintblock<Vector>(painter, blockdepths, held, pixels, count, start.depth, step);
}

// Walks the row block by block, writing each pixel that passes the depth
// test. Nearly every full block lies wholly in front of what was drawn there
// before (or wholly behind it); those skip the per-pixel test. The boundaries
// of up to CHUNK blocks are worked out before their pixels are written.
template <bool Surface, bool Vector, typename Painter>
void drawspan(const RasterTarget &target, int row, const Span &s, double nearguard,
              const Painter &painter) {
  const size_t at = static_cast<size_t>(row) * target.pitch;
  uint32_t *const held = target.depth + at;
  uint8_t *const pixels = target.pixels + at;
  const BlockDepths blockdepths(static_cast<uint32_t>(tofixed(s.dwz * 256)));
  const int32_t dlight16 = static_cast<int32_t>(static_cast<uint32_t>(s.dlight) * BLOCK);
  Perspective<Surface> perspective(s, nearguard);
  BoundaryPoints points;
  perspective.here(points, 0);
  int32_t x = s.x1, light = s.light;
  while (x < s.x2) {
    const int blocks = int(std::min<int64_t>(CHUNK, (int64_t(s.x2) - x + BLOCK - 1) / BLOCK));
    for (int k = 1; k <= blocks; k++) {
      perspective.next();
      perspective.here(points, k);
    }
    points.convert<Surface>(blocks);
    for (int k = 0; k < blocks; k++, x += BLOCK) {
      if (s.x2 - x >= BLOCK)
        drawblock<Vector>(painter, blockdepths, held + x, pixels + x, BLOCK, points[k],
                          points[k + 1], light, s);
      else  // the row's last, shorter block
        drawblock<Vector>(painter, blockdepths, held + x, pixels + x, s.x2 - x, points[k],
                          points[k + 1], light, s);
      light = advance(light, dlight16);
    }
    perspective.here(points, 0);
  }
}

template <bool Vector>
void fillitem(const RasterTarget &target, const FrameItem &item, int from, int to) {
  const RowEdges *rows = framelist.rows.data() + item.rows;
  Span s;
  switch (item.kind) {
    case FillKind::Shade: {
      const uint8_t *texture = item.pixels, *shade = target.shadebylevel;
      for (int row = from; row <= to; row++) {
        if (!setupspan(rows[row - item.first], true, s)) continue;
        if (s.dlight ==
            0)  // one light level along the whole span (unlit worlds light every corner alike)
          drawspan<false, Vector>(target, row, s, SHADEGUARD,
                                  LevelPainter{texture, shade + shaderow(s.light)});
        else drawspan<false, Vector>(target, row, s, SHADEGUARD, ShadePainter{texture, shade});
      }
      return;
    }
    case FillKind::Surface: {
      const SurfacePainter<false> painter{{item.pixels, item.surfw, item.surfh}};
      for (int row = from; row <= to; row++)
        if (setupspan(rows[row - item.first], false, s))
          drawspan<true, Vector>(target, row, s, SURFACEGUARD, painter);
      return;
    }
    case FillKind::Blend: {
      const BlendPainter<false> painter{{item.pixels, item.surfw, item.surfh}, target.mixtable};
      for (int row = from; row <= to; row++)
        if (setupspan(rows[row - item.first], false, s))
          drawspan<false, Vector>(target, row, s, SHADEGUARD, painter);
      return;
    }
    default: return;
  }
}

}  // namespace

// The back end: one listed poly's rows from..to.
void fillrows(const RasterTarget &target, const FrameItem &item, int from, int to,
              BlockWrites writes) {
  if (writes == BlockWrites::Packed) fillitem<true>(target, item, from, to);
  else fillitem<false>(target, item, from, to);
}
