// Every lit surface of a poly: the one it is drawn from, the clean surface of
// every detail level it was drawn at, the copy the moving light's spot is
// painted into, and that spot, so that a surface freed to stay within the
// memory budget is made again exactly as it was. Surface bytes are allocated
// here (newsurfacebytes) and freed here (freesurfacebytes); while a frame list
// may still point at one, the renderer hands it to the frame list's
// retiresurface instead, which frees it here once the frame is drawn.
#pragma once

#include <cstddef>
#include <cstdint>

struct Poly;

// Detail levels 1, 2, 4 and 8.
constexpr int SURFACELEVELS = 4;
// The spot is painted into two copies of a surface in turn, so that the next
// frame's spot never paints the copy a frame still being filled reads.
constexpr int SPOTCOPIES = 2;
int levelindex(int level);

// The spot as painted into a surface: its square (columns x0..x1, rows
// y0..y1, each end exclusive), its diameter and peak, and the light's
// intensity. A diameter of 0 is no spot.
struct SpotMark {
  int32_t x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  int32_t diam = 0, intensity = 0;
  float amp = 0;
};

struct SurfaceStore {
  // What the poly is drawn from: a clean or a spot copy, or a surface handed in
  // from outside (by new uint8_t[], not yet counted; it joins the store, and
  // is counted, when the spot first takes it as clean).
  uint8_t *surface = nullptr;
  uint8_t *clean[SURFACELEVELS] = {};
  size_t bytes[SURFACELEVELS] = {};
  uint32_t drawn[SURFACELEVELS] = {};  // the surface clock when each was last drawn
  // The spot copies: each the clean surface of its level with the spot
  // `painted` painted in; spotcopy is the one painted last.
  uint8_t *spotted[SPOTCOPIES] = {};
  int32_t spottedlevel[SPOTCOPIES] = {};
  size_t spottedbytes[SPOTCOPIES] = {};
  SpotMark painted[SPOTCOPIES];
  int32_t spotcopy = 0;
  SpotMark spot;  // the spot of the surface drawn
  // The level whose clean surface the spot has taken as its clean copy, or -1
  // when the surface has been made again since (the spot then takes the
  // surface as it finds it).
  int32_t cleanseen = -1;
  // The poly's surface at surflevel was freed for memory: it is made again,
  // with its spot, when next drawn, and the spot still moves meanwhile.
  bool freed = false;
};

// Every byte held by clean and spotted surfaces, and the clock that counts
// the frames surfaces are drawn in.
struct SurfaceMemory {
  int64_t bytes = 0;
  uint32_t clock = 1;
  uint32_t nextsweep = 0;  // the clock at which an over-full budget is next looked at
};
extern SurfaceMemory surfacememory;
void resetsurfacememory();

// (maxu / level + 5) x (maxv / level + 5), the bytes of a surface at level.
size_t surfacesize(const Poly *poly, int level);
// New zeroed surface bytes, counted; the status exit names who when memory is short.
uint8_t *newsurfacebytes(size_t bytes, const char *who);
// Frees surface bytes newsurfacebytes gave (their count is the caller's); on
// any thread (the back end frees retired surfaces after their frame).
void freesurfacebytes(uint8_t *surface);
// How many surfaces have been freed since the program started.
int64_t surfacesfreed();
// Counts bytes of a surface handed in from outside that joins a store.
void countsurfacebytes(size_t bytes);
// Counts bytes given back (they are freed now or after the frame).
void forgetsurfacebytes(size_t bytes);

// Whether p is one of the buffers the store owns.
bool instore(const SurfaceStore &store, const uint8_t *p);
// Frees every surface of the poly at once and leaves it without one.
void freesurfaces(Poly *poly);
