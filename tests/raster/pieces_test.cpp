// A job of pieces handed to the bands runs every piece once and returns only
// when the last is done, and the moving light's spot painted by many bands is
// the spot one band paints, byte for byte.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include "platform/pacing.h"
#include "raster/bands.h"
#include "render/harness.h"
#include "render/spot.h"

using namespace rendertest;

namespace {

// How many times each piece ran, counted as the piece ends; some pieces take
// a while first, so a hand-out that returns early leaves them uncounted.
std::vector<int> runpieces(int pieces) {
  std::unique_ptr<std::atomic<int>[]> runs(new std::atomic<int>[size_t(pieces) + 1]());
  runonbands(pieces, [&](int k) {
    if (k < 0 || k >= pieces) k = pieces;  // counted apart, as a piece that should not be
    if (k % 97 == 0 || k == pieces - 1) std::this_thread::sleep_for(std::chrono::microseconds(300));
    runs[size_t(k)].fetch_add(1, std::memory_order_relaxed);
  });
  std::vector<int> counts;
  for (int k = 0; k <= pieces; k++) counts.push_back(runs[size_t(k)].load());
  return counts;
}

void expecteachonce(int bands, int pieces) {
  const std::vector<int> counts = runpieces(pieces);
  for (int k = 0; k < pieces; k++)
    ASSERT_EQ(counts[size_t(k)], 1)
        << "piece " << k << " of " << pieces << ", " << bands << " bands";
  EXPECT_EQ(counts[size_t(pieces)], 0) << "pieces outside 0.." << pieces - 1;
}

// Fewer pieces than bands, as many, more, and more than one hand-out's chunks.
TEST(Pieces, EveryPieceRunsOnceBeforeTheHandOutReturns) {
  const int bandcounts[] = {1, 2, 3, 7, 16};
  const int piececounts[] = {0, 1, 2, 5, 16, 64, 1000, 70000};
  for (int bands : bandcounts) {
    startbands(bands);
    ASSERT_EQ(bandcount(), bands);
    for (int pieces : piececounts) expecteachonce(bands, pieces);
    stopbands();
  }
}

TEST(Pieces, OneBandRunsThePiecesInOrderOnTheCallingThread) {
  startbands(1);
  std::vector<int> order;
  const std::thread::id caller = std::this_thread::get_id();
  bool elsewhere = false;
  runonbands(6, [&](int k) {
    order.push_back(k);
    elsewhere = elsewhere || std::this_thread::get_id() != caller;
  });
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4, 5}));
  EXPECT_FALSE(elsewhere);
}

// Frames and pieces take turns on the same workers, which are started again
// between rounds.
TEST(Pieces, PiecesAndFramesTakeTurnsAcrossRestarts) {
  Frame frame;
  frame.open(64, 48);
  for (int round = 0; round < 50; round++) {
    const int bands = 2 + round % 15;
    startbands(bands);
    beginframe(frametarget(), true);
    finishframe();
    expecteachonce(bands, 3 + round);
    beginframe(frametarget(), true);
    finishframe();
    expecteachonce(bands, bands * 4);
    stopbands();
    expecteachonce(1, 7);
  }
  frame.close();
}

// A piece that throws on the bands: its exception reaches the caller once the
// pieces begun have returned, none starts after it, and the bands go on with
// frames and pieces.
TEST(Pieces, AThrownPieceReachesTheCallerAndTheBandsGoOn) {
  struct Failure {
    int piece;
  };
  Frame frame;
  frame.open(64, 48);
  for (int bands : {1, 2, 7}) {
    startbands(bands);
    for (int pieces : {1, 5, 70000}) {
      const int failing = pieces / 2;
      std::atomic<int> running{0}, ran{0};
      int caught = -1, stillrunning = -1;
      try {
        runonbands(pieces, [&](int k) {
          running++;
          if (k == failing) {
            running--;
            throw Failure{k};
          }
          ran++;
          running--;
        });
      } catch (const Failure &f) {
        caught = f.piece;
        stillrunning = running.load();
      }
      EXPECT_EQ(caught, failing) << bands << " bands, " << pieces << " pieces";
      EXPECT_EQ(stillrunning, 0) << "the caller was left while pieces ran";
      if (bands == 1) {
        EXPECT_EQ(ran, failing) << "in order: the pieces before it, no more";
      }
      if (pieces > 2 * MAXTHREADS) {
        EXPECT_LT(ran, pieces - 1) << bands << " bands: the job went on past its failure";
      }
      beginframe(frametarget(), true);
      finishframe();
      expecteachonce(bands, 100);
    }
    stopbands();
  }
  frame.close();
}

// --- the spot painted by many bands ---------------------------------------

constexpr int SURFW = 600, SURFH = 400;

// A surface of random colours and a poly that draws it.
struct SpottedSurface {
  std::vector<uint8_t> texels;
  Poly poly{};

  explicit SpottedSurface(uint32_t seed) : texels(size_t(SURFW + 5) * (SURFH + 5)) {
    std::mt19937 random(seed);
    for (uint8_t &t : texels) t = uint8_t(random());
    poly.store.surface = texels.data();
    poly.surfw = SURFW;
    poly.surfh = SURFH;
  }
};

std::vector<uint8_t> painted(const SpotMark &spot, int bands) {
  startbands(bands);
  SpottedSurface s(7);
  paintmark(&s.poly, spot);
  stopbands();
  return s.texels;
}

TEST(Pieces, ASpotPaintedByManyBandsIsTheOneBandSpot) {
  Frame frame;
  frame.open(64, 48);
  settings.lightr = 40, settings.lightg = 32, settings.lightb = 16;
  struct Case {
    const char *what;
    SpotMark spot;
    bool touches;
  };
  const Case cases[] = {
      {"inside the surface", {100, 340, 60, 300, 240, 63, 63.0f}, true},
      {"a dim one", {100, 340, 60, 300, 240, 63, 17.5f}, true},
      {"small, on the calling thread", {300, 320, 200, 220, 20, 63, 50.0f}, true},
      {"clipped at the top and left", {-120, 120, -120, 120, 240, 63, 40.0f}, true},
      {"clipped at the bottom and right", {480, 720, 280, 520, 240, 63, 63.0f}, true},
      {"a few rows across the width", {-400, 1000, -1390, 11, 1400, 63, 63.0f}, true},
      {"bigger than the surface", {-500, 1100, -600, 1000, 1600, 63, 60.0f}, true},
      {"off the surface", {700, 900, 100, 300, 200, 63, 63.0f}, false},
  };
  for (const Case &c : cases) {
    const std::vector<uint8_t> one = painted(c.spot, 1);
    EXPECT_EQ(one != SpottedSurface(7).texels, c.touches) << c.what;
    for (int bands : {2, 3, 7, 16})
      EXPECT_EQ(painted(c.spot, bands), one) << c.what << ", " << bands << " bands";
  }
  frame.close();
}

// At a frame-rate cap the calling thread paints a spot alone, however large:
// no worker is woken for it, and it is the spot the bands paint.
TEST(Pieces, AtACapTheSpotIsPaintedByTheCallingThreadAlone) {
  Frame frame;
  frame.open(64, 48);
  settings.lightr = 40, settings.lightg = 32, settings.lightb = 16;
  const SpotMark large{-500, 1100, -600, 1000, 1600, 63, 60.0f};
  const std::vector<uint8_t> shared = painted(large, 7);
  std::atomic<int> wakes{0};
  bandseams.woke = [&](int) { wakes.fetch_add(1); };
  startbands(7);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  const int before = wakes.load();
  platform::setpaced(true, 1000000 / 35);
  SpottedSurface s(7);
  paintmark(&s.poly, large);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(wakes.load(), before) << "no worker woken for a paced spot";
  EXPECT_EQ(s.texels, shared);
  platform::setpaced(false);
  stopbands();
  bandseams.woke = nullptr;
  frame.close();
}

}  // namespace
