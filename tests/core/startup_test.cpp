#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/commandline.h"
#include "app/startup.h"
#include "core/settings.h"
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
    // The current folder belongs to the whole process, so it is remembered here and restored in
    // TearDown, before dir_ is destroyed.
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
      if (!skip)
        std::filesystem::copy_file(std::string(OSTREL_ASSETS) + "/" + name, dir_.file(name));
    }
  }

  // The run's printed text; its exit status is left in status_.
  std::string run(const std::string &config, const Launch &launch = Launch{}) {
    // An empty config writes nothing but does not delete a file from an earlier run in the same
    // test, which would then be read again.
    if (!config.empty()) dir_.write("ostrel.cfg", config);
    const Ending ending = runengine(launch);
    status_ = ending.status;
    return ending.output;
  }

  TempDir dir_;
  // Neither of the two exit statuses, so a check made before any run cannot pass by chance.
  int status_ = -1;
  std::filesystem::path previous_;
};

TEST_F(Startup, MissingConfigurationEndsWithTheBanner) {
  EXPECT_EQ(run(""),
            "Could not find the configuration file!!!" + BANNER + "No ostrel.cfg in " +
                std::filesystem::current_path().string() +
                ": start with ostrel WORLD (a world file); ostrel --help for the options\n");
}

TEST_F(Startup, ConfigurationErrorAbortsWithoutTheBanner) {
  EXPECT_EQ(run("bogus = 1\n"), "(CONFIG) Unknown Command : 'bogus'\nAborting due to error\n"
                                "ostrel.cfg:1: in the configuration\n");
}

TEST_F(Startup, WarningScreenEndsAtAKeyPress) {
  withassets();
  // A typed key, queued ahead because the warning screen waits for one. The configuration holds
  // only a comment, so the screen is on by default; the other tests here turn it off with
  // disclamer = 0.
  platform::headless::queuekey('x');
  EXPECT_EQ(run("// fresh\n"),
            "Now that you got that load ostrel.cfg, and just look at it!!!\nI did this because "
            "everyone kept asking me bout obvious cfg file stuff." +
                BANNER);
}

TEST_F(Startup, MissingColourTableEndsTheRun) {
  withassets({"mix.dat"});
  const std::string output = run("disclamer = 0\nblankwld = 1\n");
  const std::string looked =
      "Looked for the textures and tables in " + std::filesystem::current_path().string() + ", ";
  EXPECT_TRUE(output.starts_with("Cannot load mix table...BUMMER!!!" + BANNER + looked)) << output;
  EXPECT_TRUE(output.ends_with("; run in the assets folder or give it with --assets DIR\n"))
      << output;
}

TEST_F(Startup, ModeTooLargeToAllocateIsRefused) {
  // 3355444 x 1280 bytes wraps a 32-bit size to a few bytes.
  withassets();
  // The true product is 4294968320, which is 1024 more than 2 to the 32nd. Computed in 32 bits,
  // the size would look like a small, harmless 1024, so the refusal depends on wider arithmetic.
  EXPECT_EQ(run("disclamer = 0\nwidth = 3355444\nheight = 1280\n"),
            "Unable to select a 3355444x1280 8 bit screen mode\n\n<press a key>\n" + BANNER);
}

TEST_F(Startup, BlankWorldRunsTheViewerUntilEscape) {
  withassets();
  // Escape is held down before the program starts, so starting the platform must not clear the key
  // state; otherwise the viewer would never end.
  platform::headless::setkey(key::escape, true);
  EXPECT_EQ(run("disclamer = 0\nblankwld = 1\n"), "All done!!!" + BANNER);
}

TEST_F(Startup, MissingWorldFileEndsTheRun) {
  withassets();
  // No key is held here: the run has to end before it reaches the viewer.
  EXPECT_EQ(run("disclamer = 0\nworld = nothere.txt\n"),
            "Could not find world files nothere.txt --Check name and try again" + BANNER);
}

TEST_F(Startup, WorldWithoutAWorldBlockGetsTheDefaultWorld) {
  withassets();
  // The configuration names no world, so world.txt is the default name. A viewpoint alone is valid
  // syntax but describes no world.
  dir_.write("world.txt", "viewpoint 0,0,0\n");
  platform::headless::setkey(key::escape, true);
  EXPECT_EQ(run("disclamer = 0\n"), "All done!!!" + BANNER);
}

TEST_F(Startup, WorldSyntaxErrorAbortsWithoutTheBanner) {
  withassets();
  dir_.write("world.txt", "bogus\n");
  EXPECT_EQ(
      run("disclamer = 0\n"),
      "(world) Unknown Command : 'bogus'\nAborting due to error\nworld.txt:1: at the top level\n");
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
      else EXPECT_EQ(now, std::string(t.size, '\x05')) << asked.key << " must leave " << t.file;
    }
  }
}

// Every ending with its exit status: 0 for the normal endings, 1 for every
// fatal error and every syntax error; the text printed stays as it was, a
// syntax error's with a line break after it.
TEST_F(Startup, EveryEndingHasItsExitStatus) {
  const std::string room = std::string(OSTREL_FIXTURES) + "/world/two-rooms.txt";
  const std::string warning =
      "Now that you got that load ostrel.cfg, and just look at it!!!\nI did this because "
      "everyone kept asking me bout obvious cfg file stuff.";
  const struct {
    const char *ending;
    std::string config;  // "-": no configuration file
    std::string output;  // what the printed text starts with
    int status;
  } cases[] = {
      {"the viewer's Escape", "disclamer = 0\nblankwld = 1\n", "All done!!!" + BANNER, 0},
      {"the warning screen", "// fresh\n", warning + BANNER, 0},
      {"the editor's end", "disclamer = 0\nblankwld = 1\neditor = 1\nwidth = 640\nheight = 480\n",
       "Editor completed succesfully" + BANNER, 0},
      {"a saved light file", "disclamer = 0\ndolight = 1\nloadlight = 0\nsavelight = 1\n",
       "Done saving world!!!" + BANNER, 0},
      {"a built colour table", "disclamer = 0\nblankwld = 1\ndoshadetable = 1\n",
       "done with table" + BANNER, 0},
      {"a timed run", "disclamer = 0\nblankwld = 1\ntimedemo = 2\n", "Timed 2 frames in ", 0},
      {"no configuration", "-", "Could not find the configuration file!!!" + BANNER, 1},
      {"a configuration syntax error", "width = 1x\n",
       "Error when loading cfg file!!!\n1x is not a number\nAborting due to error\n", 1},
      {"a refused mode", "disclamer = 0\nwidth = 0\n",
       "Unable to select a 0x240 8 bit screen mode\n\n<press a key>\n" + BANNER, 1},
      {"a missing world", "disclamer = 0\nworld = nothere.txt\n",
       "Could not find world files nothere.txt --Check name and try again" + BANNER, 1},
      {"a world syntax error", "disclamer = 0\nworld = bad.txt\n",
       "(world) Unknown Command : 'bogus'\nAborting due to error\n", 1},
      {"a folder as the world", "disclamer = 0\nworld = maps\n",
       "maps is a folder, not a world file" + BANNER, 1},
      {"a device as the world", "disclamer = 0\nworld = /dev/null\n",
       "/dev/null is a device, not a world file" + BANNER, 1},
      {"a missing light file", "disclamer = 0\ndolight = 1\n",
       "Cannot load alm file, recompile it with savefile option!!!" + BANNER, 1},
      {"a script that does not compile", "disclamer = 0\nworld = scripted.txt\n",
       "Unknown Command : 'bogus'\n", 1},
  };
  withassets();
  std::filesystem::copy_file(room, dir_.file("world.txt"));
  dir_.write("bad.txt", "bogus\n");
  dir_.write("bad.oas", "bogus\n");
  std::filesystem::create_directory(dir_.file("maps"));
  std::string objects = readfile(std::string(OSTREL_FIXTURES) + "/world/objects.txt");
  objects.insert(objects.rfind('}'), "objectscript \"bad.oas\" \"first\" \"s\";\n");
  dir_.write("scripted.txt", objects);
  for (const auto &c : cases) {
    for (const char *made : {"ostrel.cfg", "world.alm"}) std::filesystem::remove(dir_.file(made));
    platform::headless::reset();
    // The warning screen waits for a typed key; the viewer and the editor end
    // at Escape, which would stop the building of a table.
    if (c.output == warning + BANNER) platform::headless::queuekey('x');
    else platform::headless::setkey(key::escape, c.output != "done with table" + BANNER);
    const std::string output = run(c.config == "-" ? "" : c.config);
    EXPECT_TRUE(output.starts_with(c.output)) << c.ending << ": " << output;
    EXPECT_EQ(status_, c.status) << c.ending << ": " << output;
  }
}

// Runs with a command line: a world named by its path from another folder,
// the configuration beside it or none, --set after it, the assets from the
// folder named.
class CommandLine : public Startup {
 protected:
  void SetUp() override {
    // Comes first: it remembers the folder to return to, enters the temporary one and resets the
    // headless state, which would undo an Escape set earlier.
    Startup::SetUp();
    std::filesystem::create_directories(dir_.file("game/assets"));
    std::filesystem::create_directories(dir_.file("elsewhere"));
    for (const char *name :
         {"textest3.pcx", "warn.pcx", "mouse.pcx", "shade.dat", "mix.dat", "rgb.dat"})
      std::filesystem::copy_file(std::string(OSTREL_ASSETS) + "/" + name,
                                 dir_.file(std::string("game/assets/") + name));
    std::filesystem::copy_file(std::string(OSTREL_FIXTURES) + "/world/two-rooms.txt",
                               dir_.file("game/a-long-world-name.txt"));
    // The process stands in neither the world's folder nor the assets' folder, so a file found by
    // a path relative to the wrong place shows up as a failure.
    std::filesystem::current_path(dir_.file("elsewhere"));
    platform::headless::setkey(key::escape, true);
  }
  // Leaves config empty, so the run looks for ostrel.cfg beside the world. Tests change the
  // returned copy for their own needs.
  Launch launch(std::vector<std::pair<std::string, std::string>> sets = {}) const {
    Launch l;
    l.given = true;
    l.world = dir_.file("game/a-long-world-name.txt");
    l.assets = dir_.file("game/assets");
    l.sets = std::move(sets);
    return l;
  }
  // The light file sits beside the world and has its name, with .alm in place of .txt.
  std::string alm() const { return dir_.file("game/a-long-world-name.alm"); }
};

TEST_F(CommandLine, AWorldWithoutAConfigurationRunsOnTheDefaultsPastTheWarning) {
  // No key is queued for the warning screen. Reaching the viewer's ending with only Escape held
  // shows that the warning was passed over.
  EXPECT_EQ(run("", launch()), "All done!!!" + BANNER);
  EXPECT_EQ(status_, 0);
  EXPECT_FALSE(std::filesystem::exists(alm())) << "dolight is 0 by default";
}

TEST_F(CommandLine, TheConfigurationBesideTheWorldIsRead) {
  // The impossible width makes the reading visible: if this file were missed, the run would end
  // with the viewer's message instead.
  dir_.write("game/ostrel.cfg", "disclamer = 0\nworld = ignored.txt\nwidth = 0\n");
  EXPECT_EQ(run("", launch()),
            "Unable to select a 0x240 8 bit screen mode\n\n<press a key>\n" + BANNER);
  // The file beside the world is still there with width = 0, so a timed run proves that the named
  // one replaced it and was not merged with it.
  Launch named = launch();
  named.config = dir_.write("mine.cfg", "disclamer = 0\ntimedemo = 1\n");
  EXPECT_TRUE(run("", named).starts_with("Timed 1 frames in "))
      << "--config wins over the one beside";
}

TEST_F(CommandLine, SetComesAfterTheConfiguration) {
  dir_.write("game/ostrel.cfg", "disclamer = 0\nwidth = 0\n");
  EXPECT_EQ(run("", launch({{"width", "320"}, {"timedemo", "3"}})).substr(0, 17),
            "Timed 3 frames in");
  Launch editing = launch({{"width", "640"}, {"height", "480"}});
  editing.editor = true;
  EXPECT_EQ(run("", editing), "Editor completed succesfully" + BANNER);
  EXPECT_TRUE(std::filesystem::exists(dir_.file("game/a-long-world-name.txt.bak")))
      << "the editor writes the world it was given, keeping its previous version";
  EXPECT_FALSE(std::filesystem::exists("test.txt")) << "and no test.txt in the current folder";
}

// ostrel --editor WORLD with no size set opens at 640 x 480 instead of
// refusing the default 320 x 240; a size set is kept (and refused if small).
TEST_F(CommandLine, TheEditorOnANamedWorldGetsAFrameItFits) {
  Launch editing = launch();
  editing.editor = true;
  EXPECT_EQ(run("", editing), "Editor completed succesfully" + BANNER);
  EXPECT_EQ(settings.screenwidth, 640);
  EXPECT_EQ(settings.screenheight, 480);
  Launch small = launch({{"width", "400"}});
  small.editor = true;
  EXPECT_TRUE(run("", small).starts_with("The editor needs a frame of at least 640 x 420"));
  // Without a world the editor writes test.txt in the current folder, as ever.
  Launch plain;
  plain.given = true;
  plain.editor = true;
  plain.assets = dir_.file("game/assets");
  plain.config = dir_.write("plain.cfg", "disclamer = 0\nblankwld = 1\n");
  EXPECT_EQ(run("", plain), "Editor completed succesfully" + BANNER);
  EXPECT_TRUE(std::filesystem::exists("test.txt"));
}

// A key given twice keeps the last value, as in a configuration file: on the
// command line, and the command line's after the configuration's.
TEST_F(CommandLine, ARepeatedSetTakesTheLastValue) {
  dir_.write("game/ostrel.cfg", "disclamer = 0\ntimedemo = 5\ntimedemo = 4\n");
  const std::string world = dir_.file("game/a-long-world-name.txt");
  const std::string assets = dir_.file("game/assets");
  const char *argv[] = {"ostrel", world.c_str(), "--assets", assets.c_str(), "--set", "timedemo=1",
                        "--set",  "width=0",     "--set",    "timedemo=3",   "--set", "width=320"};
  const ParsedLaunch parsed = parsecommandline(12, argv);
  ASSERT_EQ(parsed.ask, LaunchAsk::Run) << parsed.error;
  EXPECT_TRUE(run("", parsed.launch).starts_with("Timed 3 frames in "));
  EXPECT_EQ(status_, 0);
  EXPECT_TRUE(run("", launch()).starts_with("Timed 4 frames in ")) << "the file's last";
}

// A configuration made for an empty world (blankwld = 1) does not stop a world
// named on the command line from being read.
TEST_F(CommandLine, AWorldNamedOnTheCommandLineIsReadWhateverBlankwldSays) {
  dir_.write("game/ostrel.cfg", "disclamer = 0\nblankwld = 1\nwidth = 640\nheight = 480\n");
  Launch editing = launch();
  editing.editor = true;
  EXPECT_EQ(run("", editing), "Editor completed succesfully" + BANNER);
  // The editor on a world named on the command line writes that world.
  const std::string written = readfile(editing.world);
  EXPECT_NE(written.find("sector \"west\""), std::string::npos) << written;
  EXPECT_EQ(written.find("sector \"new sector\""), std::string::npos) << written;
}

TEST_F(CommandLine, AMissingLightFileIsLitOnTheSpotAndWrittenOnlyWhenAsked) {
  // With a command line, a missing light file is no fatal error: lighting is computed for this
  // run, and dolight alone leaves nothing on disk.
  EXPECT_EQ(run("", launch({{"dolight", "1"}})), "All done!!!" + BANNER);
  EXPECT_FALSE(std::filesystem::exists(alm()));
  EXPECT_EQ(run("", launch({{"dolight", "1"}, {"savelight", "1"}})), "All done!!!" + BANNER);
  ASSERT_TRUE(std::filesystem::exists(alm()));
  // Kept to compare with the file after the next run. That run does not ask for savelight, so the
  // bytes must stay the same.
  const std::string written = readfile(alm());
  EXPECT_EQ(run("", launch({{"dolight", "1"}})), "All done!!!" + BANNER) << "then it is loaded";
  EXPECT_EQ(readfile(alm()), written);
}

// A folder named as the world or as the configuration is refused by name,
// not read as an empty file.
TEST_F(CommandLine, AFolderIsNeitherAWorldNorAConfiguration) {
  Launch world = launch();
  world.world = dir_.file("game");
  EXPECT_EQ(run("", world), dir_.file("game") + " is a folder, not a world file" + BANNER);
  EXPECT_EQ(status_, 1);
  Launch config = launch({{"disclamer", "0"}});  // the warning screen would wait for a key
  config.config = dir_.file("game/assets");
  EXPECT_EQ(run("", config),
            dir_.file("game/assets") + " is a folder, not a configuration file" + BANNER);
  EXPECT_EQ(status_, 1);
  EXPECT_EQ(run("", launch()), "All done!!!" + BANNER) << "the world itself is read";
}

TEST_F(CommandLine, AssetsComeFromTheFolderNamedElseTheCurrentOne) {
  Launch none = launch();
  none.assets = dir_.file("nothere");
  EXPECT_EQ(run("", none), "Cannot load color table...BUMMER!!!" + BANNER +
                               "Looked for the textures and tables in " + none.assets +
                               "; run in the assets folder or give it with --assets DIR\n");
  none.assets.clear();
  for (const char *name : {"textest3.pcx", "shade.dat", "mix.dat", "rgb.dat"})
    std::filesystem::copy_file(dir_.file(std::string("game/assets/") + name), name);
  EXPECT_EQ(run("", none), "All done!!!" + BANNER);
}

// A missing or stale light file in a run without a command line keeps its
// message and banner, then says how to make the file.
TEST_F(Startup, ALightFileThatCannotBeLoadedSaysHowToMakeIt) {
  withassets();
  std::filesystem::copy_file(std::string(OSTREL_FIXTURES) + "/world/two-rooms.txt",
                             dir_.file("rooms.txt"));
  const std::string fix =
      " (or run once with loadlight = 0 and savelight = 1 in the configuration)\n";
  EXPECT_EQ(run("disclamer = 0\nworld = rooms.txt\ndolight = 1\n"),
            "Cannot load alm file, recompile it with savefile option!!!" + BANNER +
                "To make rooms.alm: ostrel-tool light rooms.txt -o rooms.alm" + fix);
  dir_.write("rooms.alm", "");
  EXPECT_EQ(
      run("disclamer = 0\nworld = rooms.txt\ndolight = 1\ncalctruelight = 1\nambience = 20\n"),
      "Compiled world file does not correspond to current world, recompile it with saveworld "
      "file option!!!" +
          BANNER +
          "To make rooms.alm: ostrel-tool light rooms.txt -o rooms.alm --shadows --ambience 20" +
          fix);
  EXPECT_EQ(status_, 1);
}

// A world whose light file would be itself (NAME.alm, or a light file that is
// a link to the world) is refused by name before lighting can read it as
// light maps or write light maps over it; the world file stays as it was.
// Without lighting such a world runs as before.
TEST_F(CommandLine, AWorldThatWouldBeItsOwnLightFileIsRefusedByName) {
  const std::string world = readfile(dir_.file("game/a-long-world-name.txt"));
  dir_.write("game/room.alm", world);
  dir_.write("game/linked.txt", world);
  std::filesystem::create_symlink("linked.txt", dir_.file("game/linked.alm"));
  const std::vector<std::pair<std::string, std::string>> saving = {
      {"dolight", "1"}, {"loadlight", "0"}, {"savelight", "1"}};
  const std::string refusal = " itself, which lighting would write over; give the world file a "
                              "name that does not end in .alm";
  const struct {
    const char *rule;
    std::string config;  // in the current folder, read without a command line
    std::string world;   // on the command line
    std::vector<std::pair<std::string, std::string>> sets;
    std::string output;
    int status;
  } cases[] = {
      {"named on the command line", "", dir_.file("game/room.alm"), saving,
       "The light file " + dir_.file("game/room.alm") + " is the world file " +
           dir_.file("game/room.alm") + refusal + BANNER,
       1},
      {"loading, too",
       "",
       dir_.file("game/room.alm"),
       {{"dolight", "1"}},
       "The light file " + dir_.file("game/room.alm") + " is the world file " +
           dir_.file("game/room.alm") + refusal + BANNER,
       1},
      {"named in the configuration",
       "disclamer = 0\nworld = room.alm\ndolight = 1\nloadlight = 0\nsavelight = 1\n",
       "",
       {},
       "The light file room.alm is the world file room.alm" + refusal + BANNER,
       1},
      {"a light file that is a link to the world", "", dir_.file("game/linked.txt"), saving,
       "The light file " + dir_.file("game/linked.alm") + " is the world file " +
           dir_.file("game/linked.txt") + refusal + BANNER,
       1},
      {"without lighting", "", dir_.file("game/room.alm"), {}, "All done!!!" + BANNER, 0},
  };
  for (const auto &c : cases) {
    Launch l;
    if (c.config.empty()) {
      l = launch(c.sets);
      l.world = c.world;
      std::filesystem::remove("ostrel.cfg");
    } else {
      std::filesystem::copy_file(dir_.file("game/room.alm"), "room.alm",
                                 std::filesystem::copy_options::overwrite_existing);
      for (const char *name : {"textest3.pcx", "shade.dat", "mix.dat", "rgb.dat"})
        std::filesystem::copy_file(dir_.file(std::string("game/assets/") + name), name,
                                   std::filesystem::copy_options::overwrite_existing);
      std::ofstream("ostrel.cfg") << c.config;
    }
    EXPECT_EQ(runengine(l).output, c.output) << c.rule;
    EXPECT_EQ(readfile(dir_.file("game/room.alm")), world) << c.rule;
    EXPECT_EQ(readfile(dir_.file("game/linked.txt")), world) << c.rule;
    if (!c.config.empty()) {
      EXPECT_EQ(readfile("room.alm"), world) << c.rule;
    }
  }
}

// A path with no dot of the longest length the command line takes would have
// a light file name cut back to the path itself: it is refused.
TEST_F(CommandLine, ALightFileNameTooLongForAPathIsRefused) {
  Launch l = launch({{"dolight", "1"}, {"loadlight", "0"}, {"savelight", "1"}});
  l.world = "/" + std::string(PATHSIZE - 2, 'w');
  const std::string output = runengine(l).output;
  EXPECT_EQ(output.rfind("The light file name for world file /www", 0), 0u) << output.substr(0, 80);
  EXPECT_NE(output.find("would be longer than 4095 characters"), std::string::npos);
  l.world = "/" + std::string(PATHSIZE - 6, 'w');  // "/www...w.alm" just fits
  const std::string fits = runengine(l).output;
  EXPECT_EQ(fits.rfind("Could not find world files /www", 0), 0u) << fits.substr(0, 80);
}

// The arguments leave out the program name, which the test puts in front. An empty error means
// that the line was accepted.
struct ParseCase {
  const char *rule;
  std::vector<const char *> args;
  LaunchAsk ask;
  const char *error;
};

TEST(CommandLineParse, OptionsAndTheirFaults) {
  // A path fills at most PATHSIZE - 1 characters: one that long is taken whole,
  // one longer would be cut short.
  const std::string longest(PATHSIZE - 1, 'w'), toolong(PATHSIZE, 'w');
  const ParseCase cases[] = {
      {"the longest world path", {longest.c_str()}, LaunchAsk::Run, ""},
      {"a world path past the limit",
       {toolong.c_str()},
       LaunchAsk::Wrong,
       "the world's file name must be 1 to 4095 characters"},
      {"nothing: a plain run", {}, LaunchAsk::Run, ""},
      {"a world and every option",
       {"w.txt", "--config", "c", "--assets", "a", "--editor", "--set", "width=640"},
       LaunchAsk::Run,
       ""},
      {"--help", {"w.txt", "--help"}, LaunchAsk::Help, ""},
      {"--version", {"--version"}, LaunchAsk::Version, ""},
      {"an unknown option", {"--fast"}, LaunchAsk::Wrong, "unknown option '--fast'"},
      {"an option without its value", {"--config"}, LaunchAsk::Wrong, "--config needs a value"},
      {"two worlds",
       {"a.txt", "b.txt"},
       LaunchAsk::Wrong,
       "one world at a time: 'a.txt' and 'b.txt'"},
      {"--set without =",
       {"--set", "width"},
       LaunchAsk::Wrong,
       "--set wants KEY=VALUE, not 'width'"},
      {"--set of no key",
       {"--set", "speed=3"},
       LaunchAsk::Wrong,
       "--set speed=3: no configuration key is called 'speed'"},
      {"--set of a sign",
       {"--set", "width=-1"},
       LaunchAsk::Wrong,
       "--set width=-1: width wants a number of digits only, at most 2147483647, not '-1'"},
  };
  for (const ParseCase &c : cases) {
    std::vector<const char *> argv = {"ostrel"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const ParsedLaunch p = parsecommandline(static_cast<int>(argv.size()), argv.data());
    EXPECT_EQ(p.ask, c.ask) << c.rule;
    EXPECT_EQ(p.error, c.error) << c.rule;
    EXPECT_EQ(p.launch.given, !c.args.empty()) << c.rule;
  }
  const char *full[] = {"ostrel", "w.txt",    "--config", "c",        "--assets",
                        "a",      "--editor", "--set",    "width=640"};
  const Launch l = parsecommandline(9, full).launch;
  EXPECT_EQ(l.world, "w.txt");
  EXPECT_EQ(l.config, "c");
  EXPECT_EQ(l.assets, "a");
  EXPECT_TRUE(l.editor);
  ASSERT_EQ(l.sets.size(), 1u);
  EXPECT_EQ(l.sets[0], (std::pair<std::string, std::string>("width", "640")));
}

}  // namespace
