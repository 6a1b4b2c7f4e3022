// Frames recorded while the bands fill and show the frame before
// (finishframelater) are the frames of one list at a time, byte for byte,
// even when every lit surface is rebuilt, and so retired, while the frame
// that reads it is still being filled, and with the moving spot painted into
// the surfaces every frame.
#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>
#include <vector>

#include "core/surfacestore.h"
#include "raster/raster.h"
#include "render/harness.h"
#include "render/record.h"
#include "render/spot.h"

using namespace rendertest;

namespace {

void relightall() {
  for (Sector *s = model.curworld->sectors; s; s = s->next)
    for (Poly *p = s->polys; p; p = p->next) p->relight = 1;
}

// Records the shot's frame as the viewer does; later: handed over to be
// filled while the next one is recorded.
void record(const Shot &s, bool later) {
  beginframe(frametarget(), true);
  camera(s.x, s.y, s.z, s.yaw, s.pitch);
  relightall();
  // The moving spot near the camera, painted before the walk as the viewer
  // paints it (large enough to be handed out in pieces without a frame filling).
  Light &light = model.lights[0];
  light.x = s.x + 300, light.y = s.y, light.z = s.z - 200;
  light.distance = 3000, light.intensity = 63;
  model.lightcount = 1;
  dynamiclight(0, insector(positionof(light), model.curworld));
  render.readouts = true;
  renderview();
  recordprint(0, 0, 250, "%d", 1234);
  if (later) finishframelater();
  else finishframe(true);
}

TEST(Overlap, FramesRecordedWhileTheFrameBeforeIsFilledAreTheFramesOfOneListAtATime) {
  Frame frame;
  frame.open(333, 217);
  setvideomode();
  loadlit("seethrough-portal");
  std::mt19937 random(20270104);
  const std::vector<Shot> list = randomshots(random, 16);
  using Picture = std::vector<uint8_t>;
  std::vector<Picture> shown;
  onframeshown([&](const RasterTarget &t) {
    Picture p;
    for (int y = 0; y < t.height; y++)
      p.insert(p.end(), t.pixels + size_t(y) * t.pitch, t.pixels + size_t(y) * t.pitch + t.width);
    shown.push_back(p);
  });

  startbands(1);
  for (const Shot &s : list) record(s, false);
  const std::vector<Picture> one = shown;
  ASSERT_EQ(one.size(), list.size()) << "every frame shown once";

  for (int threads : {2, 3, 7, 16}) {
    startbands(threads);
    shown.clear();
    for (const Shot &s : list) record(s, true);
    joinframe();
    EXPECT_FALSE(framefilling());
    ASSERT_EQ(shown.size(), list.size()) << "threads " << threads;
    for (size_t k = 0; k < list.size(); k++)
      EXPECT_EQ(shown[k], one[k]) << "threads " << threads << " shot " << k;
    // The frame buffer holds the last frame once it is joined.
    Picture last;
    const RasterTarget t = frametarget();
    for (int y = 0; y < t.height; y++)
      last.insert(last.end(), t.pixels + size_t(y) * t.pitch,
                  t.pixels + size_t(y) * t.pitch + t.width);
    EXPECT_EQ(last, one.back()) << "threads " << threads;
  }
  onframeshown(nullptr);
  endframes();
  stopbands();
  frame.close();
}

// A surface retired while a frame is being filled (it may be drawing it) is
// kept, also across the next list's beginning, until no frame can draw it.
TEST(Overlap, ASurfaceRetiredWhileAFrameIsFilledOutlivesIt) {
  Frame frame;
  frame.open(320, 240);
  startbands(3);
  std::atomic<bool> hold{true};
  onframeshown([&](const RasterTarget &) {
    while (hold.load()) std::this_thread::yield();
  });
  beginframe(frametarget(), true);
  recordsquare(10, 20, 10, 20, 7);
  finishframelater();
  ASSERT_TRUE(framefilling()) << "the shown hook holds the frame";
  uint8_t *surface = newsurfacebytes(64, "test");
  const int64_t freed = surfacesfreed();
  retiresurface(surface);  // between lists
  beginframe(frametarget(), true);
  EXPECT_EQ(surfacesfreed(), freed) << "kept while the frame before is filled";
  recordsquare(30, 40, 10, 20, 9);
  hold = false;
  finishframe(true);
  EXPECT_EQ(surfacesfreed(), freed + 1) << "freed once no frame can draw it";
  forgetsurfacebytes(64);
  onframeshown(nullptr);
  endframes();
  stopbands();
  frame.close();
}

}  // namespace
