// The back end drawing a frame in bands on several threads gives, byte for
// byte, the frame and depth buffer of one thread; the pool outlives a frame
// that ends on the status exit.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "../support/expectexit.h"
#include "render/bands.h"
#include "render/harness.h"
#include "world/loader.h"

using namespace rendertest;

namespace {

const int THREADCOUNTS[] = {2, 3, 7, 16};

struct Shot {
  int x, y, z, yaw, pitch;
};

// Fixture worlds with every third poly lit (surfaces, blended see-through
// polys), the readouts on (text), from random cameras near the viewpoint.
struct Scene {
  std::vector<uint8_t> pixels;
  std::vector<uint32_t> depth;
};

void loadlit(const std::string &world) {
  loadworld((std::string(OSTREL_FIXTURES) + "/render/" + world + ".txt").c_str());
  setportals();
  int k = 0;
  for (Sector *s = model.curworld->sectors; s; s = s->next)
    for (Poly *p = s->polys; p; p = p->next, k++) {
      makeplane(p), texturespace(p);
      if (k % 3 == 1) givelightmap(p, 20 + (k * 7) % 100);
    }
}

std::vector<Shot> shots(std::mt19937 &random) {
  std::uniform_int_distribution<int> offset(-700, 700), angle(0, 2047), tilt(-150, 150);
  std::vector<Shot> list;
  for (int k = 0; k < 12; k++)
    list.push_back({model.viewpoint.x + offset(random), model.viewpoint.y + offset(random) / 3,
                    model.viewpoint.z + offset(random), angle(random), (tilt(random) + 2048) % 2048});
  return list;
}

Scene draw(Frame &frame, const Shot &s) {
  camera(s.x, s.y, s.z, s.yaw, s.pitch);
  frame.clearframe();
  render.readouts = true;
  renderview();
  Scene scene;
  scene.pixels.assign(video.frame, video.frame + size_t(view.framewidth) * view.frameheight);
  scene.depth = frame.depth;
  return scene;
}

TEST(Bands, EveryThreadCountDrawsTheOneThreadFrame) {
  const char *worlds[] = {"walls", "mirror", "portal", "seethrough-portal", "seethrough",
                          "objects", "markers"};
  const int sizes[][2] = {{320, 240}, {333, 217}, {640, 480}};
  std::mt19937 random(20261222);
  int drawn = 0;
  for (const auto &size : sizes)
    for (const char *world : worlds) {
      Frame frame;
      frame.open(size[0], size[1]);
      loadlit(world);
      const std::vector<Shot> list = shots(random);
      std::vector<Scene> one;
      for (const Shot &s : list) one.push_back(draw(frame, s));
      for (int threads : THREADCOUNTS) {
        startbands(threads);
        ASSERT_EQ(bandcount(), threads);
        for (size_t k = 0; k < list.size(); k++) {
          const Scene many = draw(frame, list[k]);
          ASSERT_EQ(many.pixels, one[k].pixels)
              << world << " " << size[0] << "x" << size[1] << " shot " << k << " threads " << threads;
          ASSERT_EQ(many.depth, one[k].depth)
              << world << " " << size[0] << "x" << size[1] << " shot " << k << " threads " << threads;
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
