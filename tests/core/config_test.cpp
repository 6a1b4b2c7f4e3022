/*
 * Checks how configuration text ends up in the global settings, which errors stop the reading, and
 * how the .alm name is derived from the world file name. Configuration cases go through load,
 * which writes the text to a temporary file, resets the engine and runs loadconfig; the tests then
 * look at the returned result and at settings. The reset has to come before the reading, so that a
 * case starts from the defaults and not from the values of the case before it. The tests of the
 * .alm name skip the reader and write the world file name into settings directly.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "core/config.h"
#include "core/settings.h"
#include "core/statusexit.h"
#include "support/expectexit.h"
#include "support/reset.h"
#include "support/tempdir.h"

namespace {

struct ConfigResult {
  bool aborted = false;
  std::string text;  // abort text, or empty
};

// Only a SyntaxAbort becomes a result. An exit of another kind, such as the one for a missing
// file, is not caught here and needs exitmessage instead.
ConfigResult load(const std::string &content) {
  TempDir dir;
  const std::string path = dir.write("ostrel.cfg", content);
  resetengine();
  ConfigResult r;
  try {
    loadconfig(path.c_str());
  } catch (const SyntaxAbort &e) {
    r.aborted = true;
    r.text = e.text;
  }
  return r;
}

struct WidthCase {
  const char *content;
  int32_t width;
  // Shown when the case fails, to tell which row of the table it was.
  const char *rule;
};

// The expected widths differ from the default of 320, so a line that was skipped by mistake shows
// up. The search for "=" may cross line breaks, but the value may not: "width =" with 640 on the
// next line is an error in the test below.
TEST(Config, ValuesAreReadAfterTheEqualsSignWithSpacesRemoved) {
  const WidthCase cases[] = {
      {"width = 640\n", 640, "plain key = value"},
      {"width =640\n", 640, "no space after ="},
      {"width   = 640\n", 640, "space before ="},
      {"width = 6 4 0\n", 640, "spaces inside the value are removed"},
      {"width =    \n", 0, "only spaces give 0"},
      {"width = 012\n", 12, "leading zero"},
      {"width = 320\nwidth = 800\n", 800, "the last value wins"},
      {"// comment\nwidth = 640\n", 640, "// word starts a comment"},
      {"//comment width = 1\nwidth = 640\n", 640, "a word beginning with // is a comment"},
      {"//comment\nwidth = 640\n", 640, "a comment word ending its line drops only that line"},
      {"//\nwidth = 640\n", 640, "a lone // at the end of its line drops only that line"},
      {"width = 640", 640, "value at end of file without line break"},
      {"width\n\n   = 640\n", 640, "the search for = crosses line breaks"},
  };
  for (const WidthCase &c : cases) {
    const ConfigResult r = load(c.content);
    ASSERT_FALSE(r.aborted) << c.rule << ": " << r.text;
    EXPECT_EQ(settings.screenwidth, c.width) << c.rule;
  }
}

// The texts are compared whole, so a changed wording or line break in a message fails here.
// "width=640" is one word because only white space ends a key, and "Width" shows that case
// matters. Inside a value "//" starts no comment: the space is removed and "640//wide" is refused
// as a number. A tab, unlike a space, stays in the value. The last world name has 20 letters, one
// more than allowed.
TEST(Config, ErrorsPrintTheirMessageThenAbort) {
  const struct {
    const char *content;
    const char *text;
  } cases[] = {
      {"width=640\n", "(CONFIG) Unknown Command : 'width=640'\nAborting due to error"},
      {"Width = 1\n", "(CONFIG) Unknown Command : 'Width'\nAborting due to error"},
      {"/ x\n", "(CONFIG) Unknown Command : '/'\nAborting due to error"},
      {"width = -1\n", "Error when loading cfg file!!!\n-1 is not a number\nAborting due to error"},
      {"width = 640 // wide\n",
       "Error when loading cfg file!!!\n640//wide is not a number\nAborting due to error"},
      {"width =\t640\n",
       "Error when loading cfg file!!!\n\t640 is not a number\nAborting due to error"},
      {"width =\n640\n", "Error when loading cfg file!!!\n is not a number\nAborting due to error"},
      {"height = 99999999999\n", "Error when loading cfg file!!!\n99999999999 is too large for "
                                 "height\nAborting due to error"},
      {"world =\n",
       "Error when loading cfg file!!!\nworld needs a file name\nAborting due to error"},
      {"world = abcdefghijklmnopqrst\n",
       "Error when loading cfg file!!!\nThe world file name abcdefghijklmnopqrst is longer than 19 "
       "characters\nAborting due to error"},
  };
  for (const auto &c : cases) {
    const ConfigResult r = load(c.content);
    EXPECT_TRUE(r.aborted) << c.content;
    EXPECT_EQ(r.text, c.text) << c.content;
  }
}

// The 150 digits are reported as too long and not as too large for width, so the length limit
// applies before the number is judged. For the overlong word only the start of the message is
// checked.
TEST(Config, OverlongWordsAndValuesAreRejected) {
  const ConfigResult word = load(std::string(200, 'w') + " = 1\n");
  EXPECT_TRUE(word.aborted);
  EXPECT_NE(word.text.find("(CONFIG) Word longer than 127 characters"), std::string::npos);
  const ConfigResult value = load("width = " + std::string(150, '1') + "\n");
  EXPECT_TRUE(value.aborted);
  EXPECT_EQ(value.text,
            "(CONFIG) The value of 'width' is longer than 100 characters\nAborting due to error");
}

// Each value differs from the default that the Defaults test expects, so a key that is accepted
// but not stored fails. Keep it that way when a default changes or a key is added. The world name
// also shows that spaces are removed from text values: "my level.txt" is stored as "mylevel.txt".
TEST(Config, EveryKeyIsStored) {
  const ConfigResult r = load(
      "width = 640\nheight = 480\neditor = 1\ndolight = 1\nblankwld = 1\nworld = my level.txt\n"
      "ambience = 7\ndocoloredlight = 1\ndoshadetable = 1\ndorgbtable = 1\ndomixtable = 1\n"
      "loadlight = 0\ncalctruelight = 1\nsavelight = 1\ndisclamer = 0\nlightr = 300\n"
      "lightb = 2\nlightg = 3\nlightintensity = 40\ndodynamic = 1\nmaxfps = 60\n"
      "scale = 3\ntimedemo = 500\nsurfacebudget = 8\n");
  ASSERT_FALSE(r.aborted) << r.text;
  EXPECT_EQ(settings.screenwidth, 640);
  EXPECT_EQ(settings.screenheight, 480);
  EXPECT_EQ(settings.editor, 1);
  EXPECT_EQ(settings.dolight, 1);
  EXPECT_EQ(settings.blankwld, 1);
  EXPECT_STREQ(settings.worldfile, "mylevel.txt");
  EXPECT_EQ(settings.ambience, 7);
  EXPECT_EQ(settings.docoloredlight, 1);
  EXPECT_EQ(settings.doshadetable, 1);
  EXPECT_EQ(settings.dorgbtable, 1);
  EXPECT_EQ(settings.domixtable, 1);
  EXPECT_EQ(settings.loadlight, 0);
  EXPECT_EQ(settings.calctruelight, 1);
  EXPECT_EQ(settings.savelight, 1);
  EXPECT_EQ(settings.disclamer, 0);
  EXPECT_EQ(settings.lightr, 63) << "a colour above 63 is clamped on input";
  EXPECT_EQ(settings.lightb, 2);
  EXPECT_EQ(settings.lightg, 3);
  EXPECT_EQ(settings.lightintensity, 40);
  EXPECT_EQ(settings.dodynamic, 1);
  EXPECT_EQ(settings.maxfps, 60);
  EXPECT_EQ(settings.scale, 3);
  EXPECT_EQ(settings.timedemo, 500);
  EXPECT_EQ(settings.surfacebudget, 8);
}

// Values above a limit are lowered to it and the load goes on, unlike a malformed number, which
// aborts. The rows sit at the limit and just above it, such as 127 and 128 for ambience, to catch
// a bound that is off by one.
TEST(Config, LightLevelsAndColoursAreClampedOnInput) {
  const struct {
    const char *content;
    // A pointer to member, so that one loop can check a different setting for each row.
    int32_t Settings::*field;
    int32_t expected;
    const char *rule;
  } cases[] = {
      {"ambience = 127\n", &Settings::ambience, 127, "the brightest level is kept"},
      {"ambience = 128\n", &Settings::ambience, 127, "ambience above 127"},
      {"lightintensity = 500\n", &Settings::lightintensity, 127, "intensity above 127"},
      {"lightintensity = 0\n", &Settings::lightintensity, 0, "intensity 0 is kept"},
      {"lightr = 64\n", &Settings::lightr, 63, "red above 63"},
      {"lightg = 1000\n", &Settings::lightg, 63, "green above 63"},
      {"lightb = 63\n", &Settings::lightb, 63, "blue of 63 is kept"},
      {"scale = 8\n", &Settings::scale, 8, "the largest scale is kept"},
      {"scale = 9\n", &Settings::scale, 8, "scale above 8"},
      {"scale = 0\n", &Settings::scale, 0, "scale 0 (fit the desktop) is kept"},
  };
  for (const auto &c : cases) {
    const ConfigResult r = load(c.content);
    ASSERT_FALSE(r.aborted) << r.text;
    EXPECT_EQ(settings.*(c.field), c.expected) << c.rule;
  }
}

// The extension counts towards the limit: 15 letters and ".txt" make 19 characters and pass, one
// letter more is refused.
TEST(Config, TheWorldFileNameHoldsNineteenCharactersAndNoMore) {
  const struct {
    const char *name;
    bool accepted;
  } cases[] = {
      {"abcdefghijklmno.txt", true},    // 19
      {"abcdefghijklmn.txt", true},     // 18
      {"abcdefghijklmnop.txt", false},  // 20
  };
  for (const auto &c : cases) {
    const ConfigResult r = load(std::string("world = ") + c.name + "\n");
    EXPECT_EQ(!r.aborted, c.accepted) << c.name << ": " << r.text;
    if (c.accepted) {
      EXPECT_STREQ(settings.worldfile, c.name);
    }
  }
}

// With a line break after it, "bogus" would be an unknown command. A value cut off by the end of
// the file is still used, as the first table shows with "width = 640".
TEST(Config, LastWordCutByEndOfFileIsIgnored) {
  const ConfigResult r = load("width = 640\nbogus");
  EXPECT_FALSE(r.aborted) << r.text;
  EXPECT_EQ(settings.screenwidth, 640);
}

// A missing file ends the run through a status exit and not a SyntaxAbort, hence exitmessage in
// place of load.
TEST(Config, MissingFileIsAStatusExit) {
  resetengine();
  EXPECT_EQ(exitmessage([] { loadconfig("/nonexistent/ostrel.cfg"); }),
            "Could not find the configuration file!!!");
}

TEST(Settings, Defaults) {
  resetengine();
  EXPECT_EQ(settings.screenwidth, 320);
  EXPECT_EQ(settings.screenheight, 240);
  EXPECT_EQ(settings.loadlight, 1);
  EXPECT_EQ(settings.ambience, 5);
  EXPECT_EQ(settings.disclamer, 1);
  EXPECT_EQ(settings.lightintensity, 63);
  EXPECT_EQ(settings.shotnumber, 15);
  EXPECT_EQ(settings.maxfps, 35);
  EXPECT_EQ(settings.scale, 1);
  EXPECT_EQ(settings.timedemo, 0);
  EXPECT_EQ(settings.surfacebudget, 32);
  EXPECT_STREQ(settings.worldfile, "world.txt");
  // These settings all start at 0 and are checked as one sum, so a failure does not tell which of
  // them changed.
  EXPECT_EQ(settings.editor + settings.dolight + settings.blankwld + settings.savelight +
                settings.calctruelight + settings.docoloredlight + settings.doshadetable +
                settings.domixtable + settings.dorgbtable + settings.lightr + settings.lightg +
                settings.lightb + settings.dodynamic,
            0);
}

// The first dot counts, not the last: "a.b.c" gives "a.alm". The longest row has a stem of 15
// characters, which makes 19 with ".alm".
TEST(Settings, AlmNameIsTheStemBeforeTheFirstDotPlusAlm) {
  const struct {
    const char *world;
    const char *alm;
  } cases[] = {
      {"world.txt", "world.alm"},
      {"level1.map", "level1.alm"},
      {"noext", "noext.alm"},
      {"a.b.c", "a.alm"},
      {".hidden", ".hidden.alm"},  // the dot must follow the first character
      {"123456789012345.x", "123456789012345.alm"},
  };
  for (const auto &c : cases) {
    resetengine();
    // Has to follow resetengine, which puts "world.txt" back.
    std::strcpy(settings.worldfile, c.world);
    makealmname();
    EXPECT_STREQ(settings.almfile, c.alm) << c.world;
  }
}

// The stem of 16 characters would make 20 with ".alm", one more than the longest name above. The
// world name itself has only 18, so the reader would accept it, and the error has to come from
// makealmname.
TEST(Settings, AlmNameThatWouldNotFitIsAClearError) {
  resetengine();
  std::strcpy(settings.worldfile, "1234567890123456.x");
  const std::string message = exitmessage([] { makealmname(); });
  EXPECT_NE(message.find("1234567890123456.x"), std::string::npos) << message;
}

}  // namespace
