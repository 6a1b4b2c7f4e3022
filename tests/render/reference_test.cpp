// Whole frames of the fixture worlds compared with the kept pictures. A frame
// that differs is written beside the build, never over the kept picture; only
// scripts/regen-reference-frames.sh copies new frames into the fixtures.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

#include "raster/raster.h"
#include "render/harness.h"
#include "world/loader.h"

using namespace rendertest;

namespace {

struct Reference {
  const char *world;  // fixture world, also the picture's name
  int x, y, z, yaw, pitch;
};

const Reference references[] = {
    {"walls", 0, 0, -1500, 0, 0},
    {"walls", 1200, -200, -1200, 1800, 60},  // turned and looking down a little
    {"mirror", 0, 0, -1500, 0, 0},
    {"mirror", -500, 300, -1000, 150, 0},
    {"portal", 0, 0, -1500, 0, 0},
    {"seethrough-portal", 600, 0, -1500, 1950, 0},
    {"objects", 0, 0, -1500, 0, 0},
};

std::string fixture(const std::string &name) {
  return std::string(OSTREL_FIXTURES) + "/render/" + name;
}

// The build tree's folder for frames that differ from the kept ones.
std::string newframe(const std::string &name) {
  const std::string folder = std::string(OSTREL_OUTPUT) + "/frames";
  std::filesystem::create_directories(folder);
  return folder + "/" + name + ".new.pcx";
}

std::string picturename(const Reference &r) {
  return r.world + std::string("-") + std::to_string(r.x) + "_" + std::to_string(r.y) + "_" +
         std::to_string(r.z) + "_" + std::to_string(r.yaw) + "_" + std::to_string(r.pitch);
}

// Width and height from a PCX header; 0, 0 when the file is missing.
void pcxsize(const std::string &path, int &w, int &h) {
  std::ifstream in(path, std::ios::binary);
  std::vector<unsigned char> head(12);
  w = h = 0;
  if (!in.read(reinterpret_cast<char *>(head.data()), 12)) return;
  w = (head[8] | head[9] << 8) - (head[4] | head[5] << 8) + 1;
  h = (head[10] | head[11] << 8) - (head[6] | head[7] << 8) + 1;
}

// Each picture is drawn by the back end at several thread counts.
struct Frames : testing::TestWithParam<std::tuple<Reference, int>> {
  Frame frame;
  void SetUp() override {
    frame.open(320, 240);
    startbands(std::get<1>(GetParam()));
  }
  void TearDown() override {
    stopbands();
    frame.close();
  }
};

TEST_P(Frames, MatchTheKeptPicture) {
  const Reference &r = std::get<0>(GetParam());
  loadworld(fixture(std::string(r.world) + ".txt").c_str());
  setportals();
  for (Sector *s = model.curworld->sectors; s; s = s->next)
    for (Poly *p = s->polys; p; p = p->next) makeplane(p), texturespace(p);
  camera(r.x, r.y, r.z, r.yaw, r.pitch);
  frame.clearframe();
  renderview();

  const std::string kept = fixture(picturename(r) + ".pcx");
  const std::string fresh = newframe(picturename(r));
  int w, h;
  pcxsize(kept, w, h);
  std::vector<uint8_t> expected(size_t(320) * 240);
  if (w == 320 && h == 240) loadpcx(kept.c_str(), expected.data(), expected.size());
  int differing = 0;
  for (size_t i = 0; i < expected.size(); i++) differing += expected[i] != video.frame[i];
  if (w != 320 || h != 240 || differing) {
    savepcx(fresh.c_str(), video.frame, 320, 240);
    ADD_FAILURE() << picturename(r) << ": " << (w ? std::to_string(differing) : "all")
                  << " pixels differ from " << kept << "; the new frame is " << fresh
                  << " (scripts/regen-reference-frames.sh keeps it)";
  } else {
    std::remove(fresh.c_str());
  }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, Frames,
                         testing::Combine(testing::ValuesIn(references),
                                          testing::Values(1, 2, 3, 7, 16)),
                         [](const testing::TestParamInfo<std::tuple<Reference, int>> &testcase) {
                           std::string n = picturename(std::get<0>(testcase.param)) + "_threads" +
                                           std::to_string(std::get<1>(testcase.param));
                           for (char &c : n)
                             if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                           return n;
                         });

}  // namespace
