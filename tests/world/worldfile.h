// Loading world text written into a temporary folder, with everything the
// reader and the model keep reset before and after each case.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "core/construct.h"
#include "core/world.h"
#include "support/expectexit.h"
#include "support/reset.h"
#include "support/tempdir.h"
#include "world/loader.h"
#include "world/reader.h"
#include "world/scriptuses.h"
#include "world/values.h"
#include "world/writer.h"

class WorldFile : public testing::Test {
 protected:
  void SetUp() override { resetengine(); }
  void TearDown() override { resetengine(); }

  // Writes text as world.txt and loads it; returns the file's path.
  std::string load(const std::string &text) {
    std::string path = dir.write("world.txt", text);
    loadworld(path.c_str());
    return path;
  }

  // The message loading text ends with ("<no exit>" when it loads).
  std::string failure(const std::string &text) {
    const std::string path = dir.write("world.txt", text);
    return exitmessage([&] { loadworld(path.c_str()); });
  }

  std::string path() const { return dir.file("world.txt"); }

  TempDir dir;
};

inline int listlength(const Poly *poly) {
  int n = 0;
  for (; poly; poly = poly->next) n++;
  return n;
}

inline const Poly *nthpoly(const Poly *poly, int n) {
  while (poly && n-- > 0) poly = poly->next;
  return poly;
}
