#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/startup.h"
#include "platform/headless.h"
#include "platform/keys.h"
#include "render/render.h"
#include "support/reset.h"
#include "support/tempdir.h"
#include "video/video.h"
#include "viewer/collision.h"
#include "viewer/viewer.h"

namespace {

const std::string BANNER = "\n\n                              STATUS REPORT\n";
constexpr int DEMOLIGHTS = 8;
const std::string HINT =
    "To make world.alm: ostrel-tool light world.txt -o world.alm (or run once with loadlight = 0 "
    "and savelight = 1 in the configuration)\n";

// The whole program headless, in a folder of its own with the assets and the
// demo world, as a user runs it.
class LightingStep : public testing::Test {
 protected:
  void SetUp() override {
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_.path());
    platform::headless::reset();
    for (const char *name :
         {"textest3.pcx", "warn.pcx", "mouse.pcx", "shade.dat", "mix.dat", "rgb.dat"})
      std::filesystem::copy_file(std::string(OSTREL_ASSETS) + "/" + name, dir_.file(name));
    for (const auto &entry : std::filesystem::directory_iterator(OSTREL_DATA)) {
      const std::string name = entry.path().filename().string();
      if (name == "world.txt" || entry.path().extension() == ".oas")
        std::filesystem::copy_file(entry.path(), dir_.file(name));
    }
  }
  void TearDown() override {
    std::filesystem::current_path(previous_);
    platform::headless::reset();
  }

  // Runs with the configuration; Escape is held from the frame after
  // escapeafter frames have been shown.
  std::string run(const std::string &config, int escapeafter) {
    dir_.write("ostrel.cfg", "disclamer = 0\n" + config);
    // A run in the real program is the process's only one; here the
    // renderer's and the viewer's state of the last run must go.
    resetengine();
    platform::headless::reset();
    platform::headless::onpresent([this, escapeafter](int frame) {
      if (frame >= escapeafter) platform::headless::setkey(platform::key::escape, true);
      if (lightingframe()) lightingframes_++;
    });
    lightingframes_ = 0;
    return runengine().output;
  }

  // A frame that is black but for text in colour 251 on rows 100 to 107.
  static bool lightingframe() {
    bool text = false;
    for (uint32_t y = 0; y < frameview.frameheight; y++)
      for (uint32_t x = 0; x < frameview.framewidth; x++) {
        const uint8_t p = video.frame[y * frameview.framewidth + x];
        if (p == 0) continue;
        if (p != 251 || y < 100 || y > 107) return false;
        text = true;
      }
    return text;
  }

  TempDir dir_;
  std::filesystem::path previous_;
  int lightingframes_ = 0;
};

TEST_F(LightingStep, ASavingRunLightsEachLightOnScreenThenEnds) {
  EXPECT_EQ(run("dolight = 1\nloadlight = 0\nsavelight = 1\n", 1000),
            "Done saving world!!!" + BANNER);
  EXPECT_EQ(lightingframes_, DEMOLIGHTS) << "one \"Lighting %d\" frame per light";
  ASSERT_TRUE(std::filesystem::exists(dir_.file("world.alm")));
  EXPECT_GT(std::filesystem::file_size(dir_.file("world.alm")), 4u * 6);
  // The next run loads it and walks until Escape.
  EXPECT_EQ(run("dolight = 1\n", 3), "All done!!!" + BANNER);
  EXPECT_EQ(lightingframes_, 0);
}

TEST_F(LightingStep, WhatTheKeysChoose) {
  const struct {
    const char *rule;
    std::string config;
    std::string ending;
    int lightingframes;
  } cases[] = {
      {"dolight 0 skips lighting whatever the rest say", "loadlight = 0\nsavelight = 1\n",
       "All done!!!" + BANNER, 0},
      {"loading without a file", "dolight = 1\n",
       "Cannot load alm file, recompile it with savefile option!!!" + BANNER + HINT, 0},
      {"computing without saving goes on to the viewer", "dolight = 1\nloadlight = 0\n",
       "All done!!!" + BANNER, DEMOLIGHTS},
  };
  for (const auto &c : cases) {
    std::filesystem::remove(dir_.file("world.alm"));
    EXPECT_EQ(run(c.config, c.lightingframes + 2), c.ending) << c.rule;
    EXPECT_EQ(lightingframes_, c.lightingframes) << c.rule;
  }
}

TEST_F(LightingStep, AFileForAnotherWorldIsRefused) {
  ASSERT_EQ(run("dolight = 1\nloadlight = 0\nsavelight = 1\n", 1000),
            "Done saving world!!!" + BANNER);
  std::string text = readfile(dir_.file("world.alm"));
  text[0] = static_cast<char>(text[0] + 1);
  dir_.write("world.alm", text);
  EXPECT_EQ(run("dolight = 1\n", 3),
            "Compiled world file does not correspond to current world, recompile it with "
            "saveworld file option!!!" +
                BANNER + HINT);
}

}  // namespace
