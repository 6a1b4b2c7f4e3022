// The back end drawing a frame in bands on several threads gives, byte for
// byte, the frame and depth buffer of one thread; the pool outlives a frame
// that ends on the status exit.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "../support/expectexit.h"
#include "platform/headless.h"
#include "platform/pacing.h"
#include "raster/raster.h"
#include "render/harness.h"
#include "render/record.h"
#include "world/loader.h"

using namespace rendertest;

namespace {

const int THREADCOUNTS[] = {2, 3, 7, 16};

// Fixture worlds with every third poly lit (surfaces, blended see-through
// polys), the readouts on (text), from random cameras near the viewpoint.
struct Scene {
  std::vector<uint8_t> pixels;
  std::vector<uint32_t> depth;
};

Scene draw(Frame &frame, const Shot &s) {
  camera(s.x, s.y, s.z, s.yaw, s.pitch);
  frame.clearframe();
  render.readouts = true;
  renderview();
  Scene scene;
  scene.pixels.assign(video.frame,
                      video.frame + size_t(frameview.framewidth) * frameview.frameheight);
  scene.depth = frame.depth;
  return scene;
}

TEST(Bands, EveryThreadCountDrawsTheOneThreadFrame) {
  const char *worlds[] = {"walls",      "mirror",  "portal", "seethrough-portal",
                          "seethrough", "objects", "markers"};
  const int sizes[][2] = {{320, 240}, {333, 217}, {640, 480}};
  std::mt19937 random(20261222);
  int drawn = 0;
  for (const auto &size : sizes)
    for (const char *world : worlds) {
      Frame frame;
      frame.open(size[0], size[1]);
      loadlit(world);
      const std::vector<Shot> list = randomshots(random, 12);
      std::vector<Scene> one;
      for (const Shot &s : list) one.push_back(draw(frame, s));
      for (int threads : THREADCOUNTS) {
        startbands(threads);
        ASSERT_EQ(bandcount(), threads);
        for (size_t k = 0; k < list.size(); k++) {
          const Scene many = draw(frame, list[k]);
          ASSERT_EQ(many.pixels, one[k].pixels) << world << " " << size[0] << "x" << size[1]
                                                << " shot " << k << " threads " << threads;
          ASSERT_EQ(many.depth, one[k].depth) << world << " " << size[0] << "x" << size[1]
                                              << " shot " << k << " threads " << threads;
        }
        stopbands();
      }
      for (const Scene &s : one)
        for (uint32_t d : s.depth) drawn += d != 0;
      frame.close();
    }
  EXPECT_GT(drawn, 0) << "the shots drew nothing";
}

// A pool of zero takes one band per hardware thread, at most 16; one is the
// calling thread alone.
TEST(Bands, ThePoolsSize) {
  startbands(1);
  EXPECT_EQ(bandcount(), 1);
  startbands(0);
  EXPECT_GE(bandcount(), 1);
  EXPECT_LE(bandcount(), MAXTHREADS);
  startbands(40);
  EXPECT_EQ(bandcount(), MAXTHREADS);
  stopbands();
  EXPECT_EQ(bandcount(), 1);
}

// threads = 0 leaves the display the CPUs it keeps busy, so that no band
// shares its CPU with the display's put.
TEST(Bands, AutomaticBandsLeaveTheDisplayItsCpus) {
  const struct {
    int usable, display, bands;
  } cases[] = {
      {15, 1, 14}, {15, 0, 15}, {2, 1, 1}, {1, 1, 1}, {1, 0, 1}, {40, 1, 16}, {17, 1, 16},
  };
  for (const auto &c : cases)
    EXPECT_EQ(automaticbands(c.usable, c.display), c.bands) << c.usable << " less " << c.display;
}

// A corridor of 16 sectors one behind the other ends the walk with the status
// exit; the pool is still there for the next frame, which draws as one thread
// does, and is joined afterwards.
TEST(Bands, ThePoolOutlivesAStatusExit) {
  Frame frame;
  frame.open(320, 240);
  World *world = newworld();
  for (int k = 0; k < 16; k++) {
    // Appended rather than "s" + ..., which gcc 12 takes for an overlapping copy.
    std::string name = "s", next = "s";
    name += std::to_string(k);
    next += std::to_string(k + 1);
    Sector *s = newsector(world, name.c_str());
    const Box b{-300, -300, k * 1000 - 1000, 300, 300, k * 1000};
    bounds(s, b);
    walls(s, b, flattexture(k % 5), false, false);
    face(s, next.c_str(), k + 1 < 16 ? POLY_PORTAL : 1, flattexture(9), at(-300, -300, b.z1),
         at(300, -300, b.z1), at(300, 300, b.z1), at(-300, 300, b.z1), b.centre());
  }
  setportals();
  startbands(4);
  camera(0, 0, -900);
  frame.clearframe();
  EXPECT_EQ(exitmessage([] { renderview(); }), "portal count went over threshold");
  const Scene many = draw(frame, {0, 0, 12500, 0, 0});
  stopbands();
  const Scene one = draw(frame, {0, 0, 12500, 0, 0});
  EXPECT_EQ(many.pixels, one.pixels);
  EXPECT_EQ(many.depth, one.depth);
  frame.close();
}

}  // namespace

// The viewer's frame is one list: opened with the clear of frame and depth
// buffer, the view and a read-out added, then drawn and shown by the bands.
// Whatever the frame held before, every thread count shows the frame that
// one thread draws and shows, on the screen and in the window at scale 2.
TEST(Bands, AFrameListOpenedWithItsClearIsDrawnAndShownAsOneThreadDoes) {
  struct Shown {
    std::vector<uint8_t> frame, screen, window;
    std::vector<uint32_t> depth;
  };
  std::mt19937 random(1222);
  for (int scale : {1, 2}) {
    Frame frame;
    frame.open(333, 217);
    settings.scale = scale;
    setvideomode();
    loadlit("seethrough-portal");
    const std::vector<Shot> list = randomshots(random, 12);
    auto show = [&](const Shot &s) {
      camera(s.x, s.y, s.z, s.yaw, s.pitch);
      std::fill(video.frame, video.frame + size_t(frameview.framewidth) * frameview.frameheight,
                0x5a);
      std::fill(frame.depth.begin(), frame.depth.end(), 77u);
      beginframe(frametarget(), true);
      render.readouts = true;
      renderview();
      recordprint(0, 0, 250, "%d", 1234);
      finishframe(true);
      const platform::headless::WindowPicture w = platform::headless::window();
      const size_t n = size_t(frameview.framewidth) * frameview.frameheight;
      return Shown{{video.frame, video.frame + n},
                   {video.screen, video.screen + n},
                   {w.pixels, w.pixels + size_t(w.width) * w.height},
                   frame.depth};
    };
    std::vector<Shown> one;
    for (const Shot &s : list) {
      one.push_back(show(s));
      // One thread draws what clearing first and drawing the view does.
      const Scene plain = draw(frame, s);
      printtext(0, 0, 250, "%d", 1234);
      ASSERT_EQ(one.back().frame,
                std::vector<uint8_t>(video.frame, video.frame + plain.pixels.size()));
      ASSERT_EQ(one.back().depth, plain.depth);
      ASSERT_EQ(one.back().screen, one.back().frame) << "the screen shows the frame";
    }
    for (int threads : THREADCOUNTS) {
      startbands(threads);
      for (size_t k = 0; k < list.size(); k++) {
        const Shown many = show(list[k]);
        ASSERT_EQ(many.frame, one[k].frame)
            << "scale " << scale << " shot " << k << " threads " << threads;
        ASSERT_EQ(many.depth, one[k].depth)
            << "scale " << scale << " shot " << k << " threads " << threads;
        ASSERT_EQ(many.screen, one[k].screen)
            << "scale " << scale << " shot " << k << " threads " << threads;
        ASSERT_EQ(many.window, one[k].window)
            << "scale " << scale << " shot " << k << " threads " << threads;
      }
      stopbands();
    }
    frame.close();
  }
}

// At a frame-rate cap a frame that one thread fills in a small share of the
// period is filled by the calling thread alone (no worker is woken for it); a
// frame too large for that goes to the bands, and is tried alone again after a
// while. Either way it is the frame the bands fill unpaced.
TEST(Bands, AtACapASmallFrameIsFilledByTheCallingThreadAlone) {
  Frame frame;
  frame.open(333, 217);
  loadlit("seethrough-portal");
  std::mt19937 random(3517);
  const Shot shot = randomshots(random, 12).front();
  auto show = [&] {
    camera(shot.x, shot.y, shot.z, shot.yaw, shot.pitch);
    beginframe(frametarget(), true);
    render.readouts = false;
    renderview();
    finishframe(true);
    return std::vector<uint8_t>(video.frame,
                                video.frame + size_t(frameview.framewidth) * frameview.frameheight);
  };
  std::atomic<int> wakes{0};
  bandseams.woke = [&](int) { wakes.fetch_add(1); };
  startbands(4);
  const std::vector<uint8_t> unpaced = show();
  // The workers wake for every hand-out, some time after it.
  auto woken = [&](int before) {
    for (int k = 0; k < 1000 && wakes.load() == before; k++)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return wakes.load() > before;
  };
  ASSERT_TRUE(woken(0)) << "an unpaced frame is handed to the workers";

  // Ten frames a second: room enough for a slow build to fill alone.
  const long long ten = 1000000 / 10;
  platform::setpaced(true, ten);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  int before = wakes.load();
  for (int k = 0; k < 5; k++) EXPECT_EQ(show(), unpaced) << "paced frame " << k;
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(wakes.load(), before) << "a small paced frame wakes no worker";

  // A period no frame fills in an eighth of: after the frame that finds it
  // out, the frames go to the bands.
  platform::setpaced(true, 1);
  EXPECT_EQ(show(), unpaced);
  before = wakes.load();
  EXPECT_EQ(show(), unpaced);
  EXPECT_TRUE(woken(before)) << "a paced frame too large to fill alone goes to the bands";

  // Back at the cap, the frames stay with the bands until the next try alone,
  // and alone from then on.
  platform::setpaced(true, ten);
  for (int k = 0; k < 70; k++) ASSERT_EQ(show(), unpaced) << "paced frame " << k;
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  before = wakes.load();
  for (int k = 0; k < 5; k++) show();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(wakes.load(), before) << "tried alone again, and kept alone";

  platform::setpaced(false);
  stopbands();
  bandseams.woke = nullptr;
  frame.close();
}

// A pending clear made at once (before the frame is written into directly, as
// the screenshot's thumbnail is) leaves those writes in place; without it the
// clear of the list wipes them.
TEST(Bands, AClearMadeAtOnceKeepsWhatIsWrittenAfterIt) {
  Frame frame;
  frame.open(320, 240);
  for (int threads : {1, 4}) {
    startbands(threads);
    for (bool now : {true, false}) {
      std::fill(video.frame, video.frame + 320 * 240, 9);
      std::fill(frame.depth.begin(), frame.depth.end(), 5u);
      beginframe(frametarget(), true);
      if (now) clearnow();
      for (int x = 0; x < 160; x++) video.frame[frameview.rowoffset[200] + x] = 33;
      finishframe();
      int kept = 0, other = 0;  // written pixels still there; any other pixel not cleared
      for (int y = 0; y < 240; y++)
        for (int x = 0; x < 320; x++) {
          const uint8_t v = video.frame[frameview.rowoffset[y] + x];
          if (y == 200 && x < 160) kept += v == 33;
          else other += v != 0;
        }
      EXPECT_EQ(kept, now ? 160 : 0) << "threads " << threads << (now ? " cleared at once" : "");
      EXPECT_EQ(other, 0) << "threads " << threads;
      EXPECT_EQ(std::count(frame.depth.begin(), frame.depth.end(), 0u), long(frame.depth.size()));
    }
    stopbands();
  }
  frame.close();
}
