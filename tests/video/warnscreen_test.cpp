/*
 * Checks the warning screen and the pixel that bounces about in it. bouncepixel() is first run for
 * single steps on small hand-made screens, then for a long run over the real picture. After that
 * warnscreen() is run whole, with a key queued beforehand so that it ends, and once without its
 * picture file. The fixture's folder starts empty, so a test that needs warn.pcx copies it in
 * first.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "core/settings.h"
#include "platform/headless.h"
#include "platform/input.h"
#include "platform/palette.h"
#include "support/expectexit.h"
#include "video/pcxfiles.h"
#include "video/warnscreen.h"

namespace {

const char *const WARNING =
    "Now that you got that load ostrel.cfg, and just look at it!!!\n"
    "I did this because everyone kept asking me bout obvious cfg file stuff.";

using Screen = std::vector<uint8_t>;

struct Wall {
  int x, y;
};

// One call of bouncepixel(): the pixel before it, the obstacles on an otherwise zero screen, and
// the pixel expected after it.
struct BounceCase {
  const char *rule;
  BouncingPixel start;
  std::vector<Wall> walls;
  BouncingPixel after;
};

TEST(BouncingPixel, StepsAlongXThenYAndTurnsAtPixelsAndEdges) {
  setviewsize(320, 200);
  // The x step is tried first and y is tested from the column it reached. A wall at (151, 101)
  // therefore turns y once x is 151, while one at (150, 101), straight below the start, is never
  // looked at. At the edges the step is made and then the direction turns: from 317 to 318 with dx
  // now -1.
  const BounceCase cases[] = {
      {"open space: one step along both", {150, 100, 1, 1}, {}, {151, 101, 1, 1}},
      {"a pixel ahead along x turns x and stays",
       {150, 100, 1, 1},
       {{151, 100}},
       {150, 101, -1, 1}},
      {"the y test is made at the new x", {150, 100, 1, 1}, {{151, 101}}, {151, 100, 1, -1}},
      {"a diagonal pixel alone does not stop it", {150, 100, 1, 1}, {{150, 101}}, {151, 101, 1, 1}},
      {"past column 317 the x step turns", {317, 50, 1, 1}, {}, {318, 51, -1, 1}},
      {"before column 2 and row 2 both steps turn", {2, 2, -1, -1}, {}, {1, 1, 1, 1}},
      {"past row 197 the y step turns", {40, 197, -1, 1}, {}, {39, 198, -1, -1}},
  };
  for (const BounceCase &c : cases) {
    Screen screen(320 * 200, 0);
    // Obstacles are 5 and the moving pixel is 2, so the checks can tell them apart.
    for (const Wall &w : c.walls) screen[w.y * 320 + w.x] = 5;
    screen[c.start.y * 320 + c.start.x] = 2;
    BouncingPixel p = c.start;
    bouncepixel(p, screen.data());
    EXPECT_EQ(p.x, c.after.x) << c.rule;
    EXPECT_EQ(p.y, c.after.y) << c.rule;
    EXPECT_EQ(p.dx, c.after.dx) << c.rule;
    EXPECT_EQ(p.dy, c.after.dy) << c.rule;
    EXPECT_EQ(screen[p.y * 320 + p.x], 2) << c.rule;
    // The old place is zero only if the pixel has left it.
    if (p.x != c.start.x || p.y != c.start.y) {
      EXPECT_EQ(screen[c.start.y * 320 + c.start.x], 0) << c.rule << ": old place cleared";
    }
  }
}

class WarningScreen : public HeadlessFolder {};

TEST_F(WarningScreen, PixelStaysInsideThePictureAndNeverDrawsOverIt) {
  copyasset("warn.pcx");
  setviewsize(320, 200);
  Screen picture(320 * 200);
  loadpcx("warn.pcx", picture.data(), picture.size());
  ASSERT_EQ(picture[100 * 320 + 150], 0) << "the pixel starts on the zero interior";
  Screen screen = picture;
  BouncingPixel p;
  for (int step = 0; step < 20000; step++) {
    bouncepixel(p, screen.data());
    // Looks in the untouched picture, since the screen holds the moving pixel itself at this
    // place.
    ASSERT_EQ(picture[p.y * 320 + p.x], 0) << "step " << step;
  }
  // Removes the pixel from its last place; bouncepixel() has to have cleared the earlier ones.
  screen[p.y * 320 + p.x] = 0;
  EXPECT_EQ(screen, picture) << "only the moving pixel changes the picture";
}

TEST_F(WarningScreen, ShowsTheWarningPictureAndEndsAtAKeyLeavingTheKey) {
  copyasset("warn.pcx");
  // Queued before the call, as nothing could press a key while warnscreen() runs.
  platform::headless::queuekey('q');
  EXPECT_EQ(exitmessage([] { warnscreen(); }), WARNING);
  EXPECT_EQ(settings.screenwidth, 320);
  EXPECT_EQ(settings.screenheight, 200);
  EXPECT_EQ(frameview.framewidth, 320u);
  EXPECT_EQ(frameview.frameheight, 200u);
  Screen picture(320 * 200);
  // Loaded again here to have the file's pixels and palette to compare with what is shown.
  loadpcx("warn.pcx", picture.data(), picture.size());
  EXPECT_EQ(0, std::memcmp(video.screen, picture.data(), picture.size()));
  EXPECT_EQ(0, std::memcmp(platform::currentdac(), pictures.imagepalette, 768))
      << "its own palette";
  // The key that ended the screen is still in the queue, so the next reader gets it.
  EXPECT_TRUE(platform::keywaiting());
  EXPECT_EQ(platform::readkey(), 'q');
}

TEST_F(WarningScreen, MissingPictureEndsTheRun) {
  EXPECT_EQ(exitmessage([] { warnscreen(); }),
            "Loading PCX Graphics File (warn.pcx).... FAILED \n");
}

}  // namespace
