// Shared pieces of the picture and table tests: a headless program in a
// folder of its own, and PCX files built byte by byte.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/loadtables.h"
#include "light/tables.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "support/tempdir.h"
#include "video/pcx.h"
#include "video/video.h"

class HeadlessFolder : public testing::Test {
 protected:
  void SetUp() override {
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_.path());
    platform::init();
  }
  void TearDown() override {
    freevideo();
    freetables();
    platform::shutdown();
    std::filesystem::current_path(previous_);
  }
  void copyasset(const char *name) {
    std::filesystem::copy_file(std::string(OSTREL_ASSETS) + "/" + name, dir_.file(name));
  }

  TempDir dir_;
  std::filesystem::path previous_;
};

// A PCX file: the 128-byte header with the given bounds, the coded rows as
// given, then the marker and a palette whose entry i is (i, 255 - i, i / 2).
inline std::string pcxbytes(int xmin, int ymin, int xmax, int ymax,
                            const std::vector<uint8_t> &rows, bool withpalette = true) {
  std::string file(128, '\0');
  auto word = [&](int at, int v) {
    file[at] = static_cast<char>(v & 255);
    file[at + 1] = static_cast<char>((v >> 8) & 255);
  };
  file[0] = 10;
  file[1] = 5;
  file[2] = 1;
  file[3] = 8;
  word(4, xmin);
  word(6, ymin);
  word(8, xmax);
  word(10, ymax);
  file[65] = 1;
  file.append(rows.begin(), rows.end());
  if (withpalette) {
    file.push_back(12);
    for (int i = 0; i < 256; i++) {
      file.push_back(static_cast<char>(i));
      file.push_back(static_cast<char>(255 - i));
      file.push_back(static_cast<char>(i / 2));
    }
  }
  return file;
}

inline std::vector<uint8_t> bytesof(const std::string &s) { return {s.begin(), s.end()}; }
