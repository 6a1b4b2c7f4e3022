// Compiling script text written into a temporary folder, against a placement
// "thing", with the model and the script tables reset around each case.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/world.h"
#include "script/compiler.h"
#include "script/machine.h"
#include "support/expectexit.h"
#include "support/reset.h"
#include "support/tempdir.h"
#include "world/scriptuses.h"

// A fresh engine with the built-in functions registered, as start-up leaves them.
inline void resetscripting() {
  resetengine();
  registerbuiltins();
}

class ScriptFile : public testing::Test {
 protected:
  void SetUp() override {
    resetscripting();
    thing = makeputobject("thing", "none", 0, 0, 0);
  }
  void TearDown() override { resetscripting(); }

  Script *compile(const std::string &text) {
    const std::string path = dir.write("test.oas", text);
    return compilescriptfile(path.c_str(), "thing", "test");
  }

  std::vector<int> bytes(const std::string &text) {
    const Script *s = compile(text);
    return std::vector<int>(s->code, s->code + s->codelength);
  }

  // The message compiling text ends with ("<no exit>" when it compiles).
  std::string failure(const std::string &text) {
    return exitmessage([&] { compile(text); });
  }

  // The path of the script file in failure messages.
  std::string path() const { return dir.file("test.oas"); }

  TempDir dir;
  PutObject *thing = nullptr;
};
