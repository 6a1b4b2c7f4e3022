#include <gtest/gtest.h>

#include <filesystem>

#include "app/startup.h"
#include "platform/headless.h"
#include "platform/keys.h"
#include "support/tempdir.h"

namespace key = platform::key;

namespace {

const std::string BANNER = "\n\n                              STATUS REPORT\n";

// Runs the whole program headless in a folder of its own holding the given
// configuration and, when asked, the generated assets.
class Startup : public testing::Test {
 protected:
  void SetUp() override {
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_.path());
    platform::headless::reset();
  }
  void TearDown() override {
    std::filesystem::current_path(previous_);
    platform::headless::reset();
  }

  void withassets(std::initializer_list<const char *> except = {}) {
    for (const char *name :
         {"textest3.pcx", "warn.pcx", "mouse.pcx", "shade.dat", "mix.dat", "rgb.dat"}) {
      bool skip = false;
      for (const char *e : except) skip |= std::string(e) == name;
      if (!skip) std::filesystem::copy_file(std::string(OSTREL_ASSETS) + "/" + name, dir_.file(name));
    }
  }

  std::string run(const std::string &config) {
    if (!config.empty()) dir_.write("ostrel.cfg", config);
    return runengine();
  }

  TempDir dir_;
  std::filesystem::path previous_;
};

TEST_F(Startup, MissingConfigurationEndsWithTheBanner) {
  EXPECT_EQ(run(""), "Could not find the configuration file!!!" + BANNER);
}

TEST_F(Startup, ConfigurationErrorAbortsWithoutTheBanner) {
  EXPECT_EQ(run("bogus = 1\n"), "(CONFIG) Unknown Command : 'bogus'\nAborting due to error");
}

TEST_F(Startup, WarningScreenEndsAtAKeyPress) {
  withassets();
  platform::headless::queuekey('x');
  EXPECT_EQ(run("// fresh\n"),
            "Now that you got that load ostrel.cfg, and just look at it!!!\nI did this because "
            "everyone kept asking me bout obvious cfg file stuff." +
                BANNER);
}

TEST_F(Startup, MissingColourTableEndsTheRun) {
  withassets({"mix.dat"});
  EXPECT_EQ(run("disclamer = 0\nblankwld = 1\n"), "Cannot load mix table...BUMMER!!!" + BANNER);
}

TEST_F(Startup, ModeTooLargeToAllocateIsRefused) {
  // 3355444 x 1280 bytes wraps a 32-bit size to a few bytes.
  withassets();
  EXPECT_EQ(run("disclamer = 0\nwidth = 3355444\nheight = 1280\n"),
            "Unable to select a 3355444x1280 8 bit screen mode\n\n<press a key>\n" + BANNER);
}

TEST_F(Startup, BlankWorldRunsTheViewerUntilEscape) {
  withassets();
  platform::headless::setkey(key::escape, true);
  EXPECT_EQ(run("disclamer = 0\nblankwld = 1\n"), "All done!!!" + BANNER);
}

TEST_F(Startup, MissingWorldFileEndsTheRun) {
  withassets();
  EXPECT_EQ(run("disclamer = 0\nworld = nothere.txt\n"),
            "Could not find world files nothere.txt --Check name and try again" + BANNER);
}

TEST_F(Startup, WorldWithoutAWorldBlockGetsTheDefaultWorld) {
  withassets();
  dir_.write("world.txt", "viewpoint 0,0,0\n");
  platform::headless::setkey(key::escape, true);
  EXPECT_EQ(run("disclamer = 0\n"), "All done!!!" + BANNER);
}

TEST_F(Startup, WorldSyntaxErrorAbortsWithoutTheBanner) {
  withassets();
  dir_.write("world.txt", "bogus\n");
  EXPECT_EQ(run("disclamer = 0\n"), "(world) Unknown Command : 'bogus'\nAborting due to error");
}

// Each table key builds its own table file from the texture sheet's palette
// (the same file the asset build made) and no other, then ends the run.
TEST_F(Startup, EachTableKeyBuildsItsOwnTable) {
  const struct {
    const char *key, *file;
    size_t size;
  } tables[] = {{"doshadetable", "shade.dat", 32768},
                {"domixtable", "mix.dat", 65536},
                {"dorgbtable", "rgb.dat", 262144}};
  for (const auto &asked : tables) {
    for (const auto &entry : std::filesystem::directory_iterator(dir_.path()))
      std::filesystem::remove(entry.path());
    withassets({"shade.dat", "mix.dat", "rgb.dat"});
    for (const auto &t : tables) dir_.write(t.file, std::string(t.size, '\x05'));
    platform::headless::reset();
    EXPECT_EQ(run(std::string("disclamer = 0\nblankwld = 1\n") + asked.key + " = 1\n"),
              "done with table" + BANNER)
        << asked.key;
    for (const auto &t : tables) {
      const std::string now = readfile(dir_.file(t.file));
      if (&t == &asked)
        EXPECT_TRUE(now == readfile(std::string(OSTREL_ASSETS) + "/" + t.file))
            << asked.key << " must build " << t.file;
      else
        EXPECT_EQ(now, std::string(t.size, '\x05')) << asked.key << " must leave " << t.file;
    }
  }
}

}  // namespace
