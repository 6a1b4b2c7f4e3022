/*
 * Drives movement() and viewerloop() through a headless platform, checking turning, walking,
 * collision, timing, screenshots, scripts and the ways a run ends. The tables set keys, buttons or
 * mickeys, call movement() and compare the shared model, viewer and collision state with worked
 * numbers. The loop tests play frames through the present hook: what the hook records belongs to
 * the frame being shown, and a key it sets is first seen by the next frame. Each loop therefore
 * needs a hook that presses Escape, sends an ending, or a timedemo that runs out. Fixtures build
 * on one another, each SetUp calling its base first and each TearDown calling it last.
 */
#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/savefile.h"
#include "light/tables.h"
#include "platform/endings.h"
#include "platform/headless.h"
#include "platform/keys.h"
#include "platform/platform.h"
#include "raster/raster.h"
#include "script/compiler.h"
#include "script/machine.h"
#include "support/expectexit.h"
#include "support/reset.h"
#include "support/tempdir.h"
#include "video/pcx.h"
#include "video/video.h"
#include "worldbuilder.h"

using namespace testworld;

namespace key = platform::key;

namespace {

// Gives each test a new world and a headless platform with no keys held. Both are global state, so
// they are reset before and after the test; otherwise a key or a sector would carry over into the
// next one.
struct MovementTest : testing::Test {
  void SetUp() override {
    fresh();
    platform::headless::reset();
    // Keyboard tests start with the mouse off; the tests that need it switch it on themselves.
    settings.mousepresent = 0;
  }
  void TearDown() override {
    platform::headless::reset();
    resetengine();
  }
};

// Adds keys to those already held. They stay down over any number of movement() calls until they
// are released or the platform is reset.
void hold(std::initializer_list<int> keys) {
  for (int k : keys) platform::headless::setkey(k, true);
}

// One row of the turning table: the keys held during a single movement() call, with the angles
// before and after it. Angles are in units of 2048 to a full turn.
struct TurnCase {
  const char *rule;
  std::vector<int> keys;
  int yaw, pitch;  // before
  int expectedyaw, expectedpitch;
};

// The turn is the walking speed divided by three in whole numbers: 100 / 3 = 33, with Alt 10 / 3 =
// 3, with Shift 200 / 3 = 66. A result outside 0 to 2047 is brought back by one turn, so 10 - 33 =
// -23 becomes 2025 and 2040 + 33 = 2073 becomes 25.
TEST_F(MovementTest, KeysTurnBySpeedOverThreeAndAnglesWrapOnce) {
  const TurnCase cases[] = {
      {"right turns 33 at speed 100", {key::right}, 0, 0, 33, 0},
      {"Alt slows the turn to 3", {key::right, key::alt}, 0, 0, 3, 0},
      {"Shift speeds it to 66", {key::right, key::lshift}, 0, 0, 66, 0},
      {"Shift wins over Alt", {key::right, key::alt, key::lshift}, 0, 0, 66, 0},
      {"left from 10 wraps to 2025", {key::left}, 10, 0, 2025, 0},
      {"right from 2040 wraps to 25", {key::right}, 2040, 0, 25, 0},
      {"left and right together cancel", {key::left, key::right}, 100, 0, 100, 0},
      {"A pitches up by 33", {key::a}, 0, 0, 0, 33},
      {"Z pitches down, wrapping", {key::z}, 0, 0, 0, 2015},
      {"Z with Alt", {key::z, key::alt}, 0, 500, 0, 497},
  };
  for (const TurnCase &c : cases) {
    // Releases the keys of the previous row, which would otherwise add to this one.
    platform::headless::reset();
    for (int k : c.keys) platform::headless::setkey(k, true);
    model.yaw = static_cast<int16_t>(c.yaw);
    model.pitch = static_cast<int16_t>(c.pitch);
    movement();
    EXPECT_EQ(model.yaw, c.expectedyaw) << c.rule;
    EXPECT_EQ(model.pitch, c.expectedpitch) << c.rule;
  }
}

// One row of the walking table: keys and mouse buttons together, the view angles, and both the
// signed speed and the place it leads to.
struct MoveCase {
  const char *rule;
  std::vector<int> keys;
  // Bit mask of the mouse buttons: 1 is left, 2 is right, 3 is both.
  int buttons;
  int yaw, pitch;
  // Expected viewer.move: positive is forwards, negative backwards, 0 when the inputs cancel.
  int move;
  Point expected;  // from the viewpoint (0, 0, 0)
};

// The mouse buttons are applied first, then Up assigns the speed and Down subtracts it. Right
// button with Up therefore gives 100, not 0, while left button with Down gives 100 - 100 = 0. The
// step is the speed times the sine and cosine of the angles, truncated: at pitch 256, an eighth of
// a turn, 100 x 0.707 gives 70 forwards and 70 up, which is -70 in y.
TEST_F(MovementTest, TheViewerMovesAlongTheViewDirection) {
  const MoveCase cases[] = {
      {"Up straight ahead moves along +z by the speed", {key::up}, 0, 0, 0, 100, at(0, 0, 100)},
      {"Up at a quarter turn moves 99 along +x (3.1415, truncated)",
       {key::up},
       0,
       512,
       0,
       100,
       at(99, 0, 0)},
      {"Down moves back", {key::down}, 0, 0, 0, -100, at(0, 0, -100)},
      {"Up and Down together stand still", {key::up, key::down}, 0, 0, 0, 0, at(0, 0, 0)},
      {"Shift moves 200", {key::up, key::lshift}, 0, 0, 0, 200, at(0, 0, 200)},
      {"Alt moves 10", {key::up, key::alt}, 0, 0, 0, 10, at(0, 0, 10)},
      {"looking up and walking climbs (y grows downwards)",
       {key::up},
       0,
       0,
       256,
       100,
       at(0, -70, 70)},
      {"left button walks forward 100", {}, 1, 0, 0, 100, at(0, 0, 100)},
      {"right button walks back 100", {}, 2, 0, 0, -100, at(0, 0, -100)},
      {"both buttons stand still", {}, 3, 0, 0, 0, at(0, 0, 0)},
      {"Up replaces the mouse's value", {key::up}, 2, 0, 0, 100, at(0, 0, 100)},
      {"Down after the left button", {key::down}, 1, 0, 0, 0, at(0, 0, 0)},
  };
  for (const MoveCase &c : cases) {
    platform::headless::reset();
    settings.mousepresent = 1;
    platform::headless::setmouse(0, 0, c.buttons);
    for (int k : c.keys) platform::headless::setkey(k, true);
    model.yaw = static_cast<int16_t>(c.yaw);
    model.pitch = static_cast<int16_t>(c.pitch);
    // Each row starts from the origin again, so the expected place is the step itself. No sector
    // has been set for the viewer, so nothing can push it back.
    model.viewpoint = at(0, 0, 0);
    movement();
    EXPECT_EQ(viewer.move, c.move) << c.rule;
    EXPECT_EQ(model.viewpoint.x, c.expected.x) << c.rule;
    EXPECT_EQ(model.viewpoint.y, c.expected.y) << c.rule;
    EXPECT_EQ(model.viewpoint.z, c.expected.z) << c.rule;
  }
}

// Moving the mouse right adds to yaw and moving it down subtracts from pitch, so 10 mickeys down
// give -10, wrapped to 2038. The last row shows the sum being kept in 16 bits before the wrap:
// 65546 - 65536 = 10. Without that, 65546 would still be far outside the circle after one wrap.
TEST_F(MovementTest, TheMouseTurnsOneAngleUnitPerMickey) {
  struct {
    const char *rule;
    int mx, my;
    int expectedyaw, expectedpitch;
  } const cases[] = {
      {"right and down", 10, 10, 10, 2038},
      {"left and up", -10, -10, 2038, 10},
      {"a whole turn less one", 2047, 0, 2047, 0},
      {"16-bit sums: 65536 + 10 mickeys turn by 10", 65546, -65546, 10, 10},
  };
  for (const auto &c : cases) {
    // Mickeys add to the present angles, so both start from 0 for the expected values to be the
    // turn itself.
    model.yaw = model.pitch = 0;
    settings.mousepresent = 1;
    platform::headless::setmickeys(c.mx, c.my);
    movement();
    EXPECT_EQ(model.yaw, c.expectedyaw) << c.rule;
    EXPECT_EQ(model.pitch, c.expectedpitch) << c.rule;
  }
}

// Position, button and mickeys are all set to values that would show up if they were read: the
// button would give a speed of 100 and the mickeys a yaw of 100.
TEST_F(MovementTest, WithoutAMouseTheMouseIsNotRead) {
  settings.mousepresent = 0;
  platform::headless::setmouse(7, 9, 1);
  platform::headless::setmickeys(100, 0);
  movement();
  EXPECT_EQ(viewer.move, 0);
  EXPECT_EQ(model.yaw, 0);
  EXPECT_EQ(mouseinput.mousex, 0);
}

// The second readmouse() moves the position of the first into lastmousex and lastmousey before it
// stores the new one. mousepresent is still 0 here, so the check for a mouse belongs to the
// caller, movement(), and not to readmouse().
TEST_F(MovementTest, ReadMouseKeepsThePreviousPositionAndSplitsTheButtons) {
  platform::headless::setmouse(10, 20, 0);
  readmouse();
  platform::headless::setmouse(30, 40, 2);
  platform::headless::setmickeys(-3, 4);
  readmouse();
  EXPECT_EQ(mouseinput.lastmousex, 10);
  EXPECT_EQ(mouseinput.lastmousey, 20);
  EXPECT_EQ(mouseinput.mousex, 30);
  EXPECT_EQ(mouseinput.mousey, 40);
  EXPECT_EQ(mouseinput.mickeyx, -3);
  EXPECT_EQ(mouseinput.mickeyy, 4);
  EXPECT_EQ(mouseinput.leftbutton, 0);
  EXPECT_EQ(mouseinput.rightbutton, 1);
}

// The angles are corrected by one turn at most, and one still outside the circle ends the run.
// 4200 - 2048 = 2152 is too large, -2100 + 2048 = -52 and -3000 + 2048 = -952 are below zero.
TEST_F(MovementTest, ATurnOfAWholeCircleInOneFrameEndsTheRun) {
  struct {
    const char *rule;
    int mx, my;
  } const cases[] = {
      {"yaw 2048 wraps once to 0... but 2100 stays out", 4200, 0},
      {"a pitch change of -2100", 0, 2100},
      {"yaw far below zero", -3000, 0},
  };
  for (const auto &c : cases) {
    // The row before ended in the middle of movement() and may have left an angle out of range, so
    // both are put back to 0 first.
    model.yaw = model.pitch = 0;
    settings.mousepresent = 1;
    platform::headless::setmickeys(c.mx, c.my);
    EXPECT_EQ(exitmessage([] { movement(); }), "ANGLE DISCRUPTENCY") << c.rule;
  }
}

// The same key is played twice, first without and then with render.viewsector. The first step goes
// freely from 750 to 850, already nearer to the wall at 1000 than the 200 it allows. The second
// would reach 950, but with the room known it is pushed back to 800.
TEST_F(MovementTest, MovementCollidesInTheSectorTheRendererFound) {
  Sector *room = sector("room", -5000, -5000, -5000, 5000, 5000, 1000);
  facingminusz(room, "wall", 1, 1000);
  model.viewpoint = collision.lastviewpoint = at(0, 0, 750);
  hold({key::up});
  movement();
  EXPECT_EQ(model.viewpoint.z, 850) << "no sector found yet: no collision";
  render.viewsector = room;
  // Collision works from lastviewpoint as the place where the move began, so it has to follow the
  // viewer between two calls of movement().
  collision.lastviewpoint = model.viewpoint;
  movement();
  EXPECT_EQ(model.viewpoint.z, 800);
}

// A wall stops at d = 200 and pushes only while 0 < d, so a single 200-unit
// step from the closest allowed place would land on the plane unpushed and the
// next would go past; the run is made in collided steps of 100 instead.
TEST_F(MovementTest, RunningStraightAtAWallStopsInFrontOfIt) {
  Sector *room = sector("room", -5000, -5000, -5000, 5000, 5000, 1000);
  facingminusz(room, "wall", 1, 1000);
  render.viewsector = room;
  model.viewpoint = collision.lastviewpoint = at(0, 0, 700);
  hold({key::up, key::lshift});
  const int expected[] = {800, 800, 800};
  // From 700 the first step of 100 ends at 800, exactly 200 in front of the wall. Each later step
  // would reach 900 and is pushed back to 800, so the viewer stays there however long the keys are
  // held.
  for (int z : expected) {
    movement();
    collision.lastviewpoint = model.viewpoint;
    EXPECT_EQ(model.viewpoint.z, z);
  }
}

// A run split into collided steps: each step's outline test starts where that
// step started. Running at an eighth turn, the first step (to 70, 0, 70) ends
// 230 in front of the wall at z = 300, out of reach; the second (to 141, 0,
// 141) ends 159 in front. The wall's edge is at x = 200: where the run began
// (x = 0) lies 200 beside it, past the 150 allowed, while where the second
// step began (x = 70) lies 130 beside it, so the wall pushes the viewer back
// to 200 in front of it.
TEST_F(MovementTest, EachStepOfARunTestsTheOutlineFromWhereThatStepBegan) {
  Sector *room = sector("room", -5000, -5000, -5000, 5000, 5000, 5000);
  addpoly(room, createpoly4("wall", at(200, -1000, 300), at(2000, -1000, 300), at(2000, 1000, 300),
                            at(200, 1000, 300), 1, 0));
  // Makes sure the wall's normal points along -z, towards the viewer. With the corners in the
  // opposite order the viewer would be behind the wall, which pushes only on its front side, and
  // the test would say nothing about the steps.
  ASSERT_DOUBLE_EQ(room->polystail->c, -1);
  render.viewsector = room;
  model.yaw = 256;
  model.viewpoint = collision.lastviewpoint = at(0, 0, 0);
  hold({key::up, key::lshift});
  movement();
  // The push is along the wall's normal, here the z axis, so x keeps the full 200 x 0.707 = 141 of
  // the run while z goes back from 141 to 300 - 200 = 100.
  EXPECT_EQ(model.viewpoint.x, 141);
  EXPECT_EQ(model.viewpoint.z, 100) << "pushed back to 200 in front of the wall";
}

// Split into collided steps, a run in the open still ends where one step of the
// whole speed would: the position is truncated once, not once per step.
TEST_F(MovementTest, ARunInTheOpenEndsWhereOneWholeStepWould) {
  struct {
    const char *rule;
    std::vector<int> keys;
    int yaw;
    Point expected;  // from the viewpoint (0, 0, 0)
  } const cases[] = {
      {"a quarter turn: 200 x 0.99999... truncates to 199",
       {key::up, key::lshift},
       512,
       at(199, 0, 0)},
      {"backwards, truncated toward zero", {key::down, key::lshift}, 512, at(-199, 0, 0)},
      {"an eighth turn: 141.4 on both axes", {key::up, key::lshift}, 256, at(141, 0, 141)},
      {"straight ahead", {key::up, key::lshift}, 0, at(0, 0, 200)},
  };
  // The room makes the run a collided one, split into steps, while its wall at 4000 is too far
  // away to push.
  Sector *room = sector("room", -5000, -5000, -5000, 5000, 5000, 5000);
  facingminusz(room, "far wall", 1, 4000);
  for (const auto &c : cases) {
    platform::headless::reset();
    for (int k : c.keys) platform::headless::setkey(k, true);
    render.viewsector = room;
    model.yaw = static_cast<int16_t>(c.yaw);
    model.pitch = 0;
    model.viewpoint = collision.lastviewpoint = at(0, 0, 0);
    // Truncating after each step of 100 would lose a unit in two of these directions: a quarter
    // turn would give 99 + 99 = 198 instead of 199, and an eighth turn 70 + 70 = 140 instead of
    // 141.
    movement();
    EXPECT_EQ(model.viewpoint.x, c.expected.x) << c.rule;
    EXPECT_EQ(model.viewpoint.y, c.expected.y) << c.rule;
    EXPECT_EQ(model.viewpoint.z, c.expected.z) << c.rule;
  }
}

// The viewer loop against the headless back end: a world of one sector whose
// one poly is never drawn, frames played through the present hook.
struct ViewerLoopTest : MovementTest {
  // Working directory of the test, where the screenshots land because their names carry no path.
  TempDir folder;
  // The directory to return to, so that later tests do not run inside the temporary folder.
  std::filesystem::path previous;

  void SetUp() override {
    MovementTest::SetUp();
    previous = std::filesystem::current_path();
    std::filesystem::current_path(folder.path());
    platform::init();
    setvideomode();
    Sector *room = sector("room", -5000, -5000, -5000, 5000, 5000, 5000);
    facingminusz(room, "room", 0, 4000);
    setportals();
    model.viewpoint = at(0, 0, 0);
  }
  // Undoes SetUp in reverse: the video memory goes before the platform is shut down, and the base
  // fixture resets the engine last.
  void TearDown() override {
    freevideo();
    platform::shutdown();
    std::filesystem::current_path(previous);
    MovementTest::TearDown();
  }
};

// The rate is worked out over five frames at a time and shown from the following frame on. The
// hook lets 91 ticks pass in frame 5, so frame 6 is the first to show 500. The next five frames
// take 182 ticks, twice as long, and frame 11 shows half, 250.
TEST_F(ViewerLoopTest, FiveFramesInNinetyOneTicksShow500) {
  std::vector<int> shown;
  platform::headless::onpresent([&](int frame) {
    shown.push_back(viewer.displayed);
    if (frame == 5) platform::headless::advanceticks(91);
    if (frame == 10) platform::headless::advanceticks(182);
    if (frame == 11) platform::headless::setkey(key::escape, true);
  });
  viewerloop();
  const std::vector<int> expected = {0, 0, 0, 0, 0, 500, 500, 500, 500, 500, 250};
  EXPECT_EQ(shown, expected);
}

// The wait comes after the frame is shown: at each present, only the frames
// before it have waited.
TEST_F(ViewerLoopTest, EachFrameWaitsAfterItIsShownUntilItsPeriodIsOver) {
  // At 35 frames a second a period is 1000000 / 35 = 28571 microseconds. The hook uses up 1000 of
  // them, which leaves 27571 to sleep in each frame, and the total grows to 55142 and 82713. With
  // maxfps 0 there is no limit and no sleep.
  for (int maxfps : {35, 0}) {
    platform::headless::reset();
    settings.maxfps = maxfps;
    std::vector<long long> slept;
    platform::headless::onpresent([&](int frame) {
      slept.push_back(platform::headless::sleptmicroseconds());
      platform::headless::advancemicroseconds(1000);  // the rest of the frame's work
      if (frame == 3) platform::headless::setkey(key::escape, true);
    });
    viewerloop();
    // Read once more after the loop, because the wait of the last frame comes after its present.
    // It shows that the frame in which Escape was pressed is waited for as well.
    slept.push_back(platform::headless::sleptmicroseconds());
    const std::vector<long long> expected = maxfps ? std::vector<long long>{0, 27571, 55142, 82713}
                                                   : std::vector<long long>{0, 0, 0, 0};
    EXPECT_EQ(slept, expected) << "maxfps " << maxfps;
  }
}

// Compares the frame with a second one drawn by printtext() itself, so the test does not depend on
// the shapes of the digits. The room's poly is not drawn, so around the text both pictures are
// blank.
TEST_F(ViewerLoopTest, TheReadOutIsDrawnAtTheTopLeftInColour250) {
  platform::headless::onpresent([&](int frame) {
    if (frame == 5) platform::headless::advanceticks(91);
    if (frame == 6) platform::headless::setkey(key::escape, true);
  });
  viewerloop();
  std::vector<uint8_t> expected(size_t(frameview.framewidth) * frameview.frameheight, 0);
  // printtext() draws into video.frame, so the pointer is turned to the test's own buffer for one
  // call and then put back; the fixture's TearDown needs the real one.
  uint8_t *const shown = video.frame;
  video.frame = expected.data();
  printtext(0, 0, 250, "%d", 500);
  video.frame = shown;
  int differing = 0;
  for (int y = 0; y < 8; y++)
    for (int x = 0; x < 40; x++)
      if (shown[frameview.rowoffset[y] + x] != expected[frameview.rowoffset[y] + x]) differing++;
  EXPECT_EQ(differing, 0);
}

// Escape is looked at before a frame is drawn. Pressed during the present of frame 3 it prevents
// frame 4, and when it is down from the start the loop returns without showing anything, so the
// count stays at 3.
TEST_F(ViewerLoopTest, EscapeEndsTheLoopAfterTheFrameItWasPressedIn) {
  platform::headless::onpresent([](int frame) {
    if (frame == 3) platform::headless::setkey(key::escape, true);
  });
  viewerloop();
  EXPECT_EQ(platform::headless::presentcount(), 3);

  platform::headless::setkey(key::escape, true);
  viewerloop();
  EXPECT_EQ(platform::headless::presentcount(), 3) << "Escape already down: no frame";
}

// The last light is placed 1000 units ahead of the viewer and takes its colour and intensity from
// the settings. Its distance changes by 50 a frame between 500 and 1500: 1450 in frame 1, down to
// 500 in frame 20, up to 1500 in frame 40, then 1450 again. The loop runs 41 frames to see both
// turning points.
TEST_F(ViewerLoopTest, TheLastLightFollowsTheViewerAndPulses) {
  model.lightcount = 2;
  model.lights[0] = Light{7, 8, 9, 1000, 23, 43, 43, 43};
  settings.lightintensity = 40;
  settings.lightr = 300;  // only the low eight bits are kept
  settings.lightg = 20;
  settings.lightb = 30;
  model.yaw = 512;
  model.viewpoint = at(100, -400, 200);
  std::vector<int> distances;
  platform::headless::onpresent([&](int frame) {
    distances.push_back(model.lights[1].distance);
    if (frame == 41) platform::headless::setkey(key::escape, true);
  });
  viewerloop();
  const Light &moving = model.lights[1];
  EXPECT_EQ(moving.x, 100 + 999);  // sin at a quarter turn of 3.1415 is just below 1
  EXPECT_EQ(moving.y, -400);
  EXPECT_EQ(moving.z, 200);
  EXPECT_EQ(moving.intensity, 40);
  // 300 - 256 = 44: the low eight bits of lightr.
  EXPECT_EQ(moving.r, 44);
  EXPECT_EQ(moving.g, 20);
  EXPECT_EQ(moving.b, 30);
  EXPECT_EQ(model.lights[0].x, 7) << "only the last light moves";
  EXPECT_EQ(model.lights[0].distance, 1000);
  ASSERT_EQ(distances.size(), 41u);
  EXPECT_EQ(distances[0], 1450);
  EXPECT_EQ(distances[19], 500);
  EXPECT_EQ(distances[20], 550);
  EXPECT_EQ(distances[39], 1500);
  EXPECT_EQ(distances[40], 1450);
}

// The sum of offset and position is truncated, toward zero, not each part.
TEST_F(ViewerLoopTest, TheMovingLightIsTruncatedAfterTheSum) {
  struct {
    const char *rule;
    int yaw;
    Point viewpoint;
    int expectedx, expectedz;
  } const cases[] = {
      {"a quarter turn: z = -200 + 0.046", 512, at(100, 0, -200), 1099, -199},
      {"three quarters: x = -999.99..., z = 500 - 0.139", 1536, at(0, 0, 500), -999, 499},
  };
  // Truncating each part would give other results. In the first row the offset 0.046 would become
  // 0 and z would stay at -200, while the sum -199.954 truncates to -199. In the second row z
  // would stay at 500 instead of 499.861 becoming 499.
  for (const auto &c : cases) {
    platform::headless::reset();
    model.lightcount = 1;
    model.yaw = static_cast<int16_t>(c.yaw);
    model.viewpoint = c.viewpoint;
    platform::headless::onpresent([](int) { platform::headless::setkey(key::escape, true); });
    viewerloop();
    EXPECT_EQ(model.lights[0].x, c.expectedx) << c.rule;
    EXPECT_EQ(model.lights[0].z, c.expectedz) << c.rule;
  }
}

// Near the int limit the moving light and the walk stop at the limit instead
// of leaving the int range.
TEST_F(ViewerLoopTest, PositionsNearTheIntLimitSaturate) {
  // MIN is written as a subtraction because 2147483648 does not fit an int, so its negative cannot
  // be written as an int literal.
  constexpr int MAX = 2147483647, MIN = -2147483647 - 1;
  struct {
    const char *rule;
    int yaw;
    bool up;
    Point viewpoint;
    // Where the moving light and the viewer must be after one frame. The light is 1000 ahead, so
    // it can reach the limit while a viewer standing still keeps its place.
    Point light, reached;
  } const cases[] = {
      {"light ahead along +z", 0, false, at(0, 0, 2147483600), at(0, 0, MAX), at(0, 0, 2147483600)},
      {"light ahead along -z", 1024, false, at(0, 0, -2147483600), at(0, 0, MIN),
       at(0, 0, -2147483600)},
      {"light ahead along +x", 512, false, at(2147483000, 5, 0), at(MAX, 5, 0),
       at(2147483000, 5, 0)},
      {"a step along +z", 0, true, at(0, 0, 2147483600), at(0, 0, MAX), at(0, 0, MAX)},
      {"a step along -x", 1536, true, at(-2147483600, 0, 0), at(MIN, 0, 0), at(MIN, 0, 0)},
  };
  for (const auto &c : cases) {
    platform::headless::reset();
    model.lightcount = 1;
    model.yaw = static_cast<int16_t>(c.yaw);
    model.viewpoint = c.viewpoint;
    if (c.up) platform::headless::setkey(key::up, true);
    platform::headless::onpresent([](int) { platform::headless::setkey(key::escape, true); });
    viewerloop();
    EXPECT_EQ(model.lights[0].x, c.light.x) << c.rule;
    EXPECT_EQ(model.lights[0].y, c.light.y) << c.rule;
    EXPECT_EQ(model.lights[0].z, c.light.z) << c.rule;
    EXPECT_EQ(model.viewpoint.x, c.reached.x) << c.rule;
    EXPECT_EQ(model.viewpoint.z, c.reached.z) << c.rule;
  }
}

// The moving light is the last one, at lightcount - 1, which would be index -1 in a world without
// lights. The unchanged distance of the first entry shows that no light was set up in its place
// either.
TEST_F(ViewerLoopTest, AWorldWithoutLightsHasNoLightToMove) {
  platform::headless::onpresent([](int frame) {
    if (frame == 2) platform::headless::setkey(key::escape, true);
  });
  viewerloop();
  EXPECT_EQ(model.lightcount, 0);
  EXPECT_EQ(model.lights[0].distance, 0);
}

// P goes down during the present of frame 1 and up during that of frame 2, so it is seen held by
// one frame only. That frame writes a picture and its thumbnail, prefixed with t, under number 15
// and leaves 16 for the next.
TEST_F(ViewerLoopTest, PTakesOneScreenshotPairAndWaits200ms) {
  platform::headless::onpresent([](int frame) {
    if (frame == 1) platform::headless::setkey(key::p, true);
    if (frame == 2) {
      platform::headless::setkey(key::p, false);
      platform::headless::setkey(key::escape, true);
    }
  });
  viewerloop();
  EXPECT_EQ(settings.shotnumber, 16);
  EXPECT_EQ(platform::headless::delayedms(), 200);
  EXPECT_TRUE(std::filesystem::exists(folder.file("7-15-15.pcx")));
  EXPECT_TRUE(std::filesystem::exists(folder.file("t7-15-15.pcx")));
  EXPECT_FALSE(std::filesystem::exists(folder.file("7-15-16.pcx")));
}

// A number counts as taken when either file of its pair exists: 15 has only a picture and 16 only
// a thumbnail, and both are passed over. P is down for two separate frames, which use 17 and 18
// and leave 19 as the next number.
TEST_F(ViewerLoopTest, ScreenshotsSkipTheNumbersWhosePicturesAreThere) {
  folder.write("7-15-15.pcx", "an earlier run's picture");
  folder.write("t7-15-16.pcx", "an earlier run's thumbnail");
  platform::headless::onpresent([](int frame) {
    platform::headless::setkey(key::p, frame == 1 || frame == 3);
    if (frame == 4) platform::headless::setkey(key::escape, true);
  });
  viewerloop();
  EXPECT_EQ(settings.shotnumber, 19);
  for (int n : {17, 18}) {
    EXPECT_TRUE(std::filesystem::exists(folder.file("7-15-" + std::to_string(n) + ".pcx"))) << n;
    EXPECT_TRUE(std::filesystem::exists(folder.file("t7-15-" + std::to_string(n) + ".pcx"))) << n;
  }
  EXPECT_FALSE(std::filesystem::exists(folder.file("t7-15-15.pcx")));
  EXPECT_FALSE(std::filesystem::exists(folder.file("7-15-16.pcx")));
  // The sizes are the lengths of the two texts written above, 24 and 26 characters, so neither
  // file was replaced.
  EXPECT_EQ(std::filesystem::file_size(folder.file("7-15-15.pcx")), 24u) << "left as it was";
  EXPECT_EQ(std::filesystem::file_size(folder.file("t7-15-16.pcx")), 26u);
}

TEST_F(ViewerLoopTest, AScreenshotThatCannotBeWrittenIsAConsoleLineAndTheWalkGoesOn) {
  platform::headless::onpresent([](int frame) {
    platform::headless::setkey(key::p, frame == 1);
    if (frame == 3) platform::headless::setkey(key::escape, true);
  });
  // A budget of 0 makes the save fail as on a full disk. It is a global and goes back to -1 before
  // the checks, so that later saves work again.
  savefilebudget = 0;
  testing::internal::CaptureStdout();
  const std::string ended = exitmessage([] { viewerloop(); });
  const std::string said = testing::internal::GetCapturedStdout();
  savefilebudget = -1;
  EXPECT_EQ(ended, "<no exit>") << "the loop ran on to Escape";
  EXPECT_EQ(said, "Saving PCX Graphics File (7-15-15.pcx).... FAILED \nNo space left on device\n");
  EXPECT_EQ(settings.shotnumber, 15) << "the next picture takes the number";
  EXPECT_FALSE(std::filesystem::exists(folder.file("7-15-15.pcx")));
  EXPECT_FALSE(std::filesystem::exists(folder.file("7-15-15.pcx.tmp")));
}

// One way of ending the loop from outside: the call that asks for it, and the message and exit
// status expected. A status of -1 with "<no exit>" means that viewerloop() simply returned.
struct ViewerEnding {
  const char *rule;
  void (*send)();
  const char *message;
  int status;
};

// A signal ends the run with status 128 plus its number: SIGINT is 2 and gives 130, SIGTERM 15 and
// 143, SIGHUP 1 and 129. A close request makes the loop return as it does for Escape.
TEST_F(ViewerLoopTest, EndingsFromOutsideEndTheLoopAtTheNextFrame) {
  const ViewerEnding cases[] = {
      {"the close request ends the loop as Escape does", [] { platform::askclose(); }, "<no exit>",
       -1},
      {"SIGINT", [] { platform::asksignal(SIGINT); }, "Ended by SIGINT", 130},
      {"SIGTERM", [] { platform::asksignal(SIGTERM); }, "Ended by SIGTERM", 143},
      {"SIGHUP", [] { platform::asksignal(SIGHUP); }, "Ended by SIGHUP", 129},
  };
  for (const ViewerEnding &c : cases) {
    SCOPED_TRACE(c.rule);
    // A request stays pending until it is cleared, and one left from the row before would end this
    // loop at once.
    platform::resetendings();
    // Static so that the hook can reach them without capturing anything. from holds the number of
    // frames shown so far, because the present count runs on from row to row.
    static const ViewerEnding *sending;
    static int lastframe, from;
    sending = &c;
    from = platform::headless::presentcount();
    platform::headless::onpresent([](int frame) {
      lastframe = frame;
      if (frame == from + 3) sending->send();
      // Stops the loop should the request have no effect, so that the test fails instead of
      // running for ever.
      if (frame > from + 100) platform::headless::setkey(key::escape, true);
    });
    int status = -1;
    std::string message = "<no exit>";
    try {
      viewerloop();
    } catch (const StatusExit &e) {
      message = e.message, status = e.status;
    }
    EXPECT_EQ(message, c.message);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(lastframe - from, 3) << "no frame after the one the event came in";
  }
  platform::resetendings();
}

TEST_F(ViewerLoopTest, ScriptedObjectsAreDeactivatedAfterTheScriptsRan) {
  PutObject *placed = makeputobject("thing", "none", 0, 0, 0);
  // vcmp activated, 1; je 8; return; (8:) inc seen; return
  uint8_t code[] = {17, 0, 0, 1, 12, 0, 8, 6, 10, 0, 6};
  Script script;
  script.code = code;
  script.codelength = sizeof code;
  script.varcount = 1;
  script.putobject = placed;
  // The list points at a script on this function's stack. It is emptied again after the loop,
  // before the script goes out of scope and the fixture resets the engine.
  scripts.list = scripts.tail = &script;
  // Stands in for a touch found by the collision. The script must still see it, so the flag may be
  // cleared only after the scripts have run.
  placed->activated = 1;
  platform::headless::onpresent([](int) { platform::headless::setkey(key::escape, true); });
  viewerloop();
  scripts.list = scripts.tail = nullptr;
  EXPECT_EQ(script.vars[0], 1) << "the script ran once and saw the touch";
  EXPECT_EQ(placed->activated, 0);
}

// A crate placed at (0, 0, 2000) whose face stands at z = 1499, facing the
// viewer at the origin (a texture-reference poly: not drawn, does not push, but
// touched like any poly of an object), with a script that counts the frames in which it saw a
// touch and slides the crate 20 along x in each of them.
struct ScriptedCrateTest : ViewerLoopTest {
  PutObject *placed = nullptr;
  Script *script = nullptr;
  // The touch flag at each present, one entry a frame.
  std::vector<int> flagatpresent;

  void SetUp() override {
    ViewerLoopTest::SetUp();
    // The crate is drawn: a depth buffer, a texture sheet (blank) and the
    // colour tables.
    allocatedepthbuffer();
    allocatetexturesheet();
    // The tables are copied because loadcolourtables() is given no path and the working directory
    // is the temporary folder.
    for (const char *table : {"shade.dat", "mix.dat", "rgb.dat"})
      std::filesystem::copy_file(std::string(OSTREL_ASSETS) + "/" + table, folder.file(table));
    loadcolourtables();
    Object *o = startobject("crate");
    addobject(o);
    addobjectpoly(o, createpoly4("side", at(-500, -500, -500), at(500, -500, -500),
                                 at(500, 500, -500), at(-500, 500, -500), 12, 0));
    // A marker whose four corners are the same point: it carries the name and place of the crate
    // but has no area of its own.
    addpoly(model.curworld->sectors, createpoly4("c1", at(0, 0, 2000), at(0, 0, 2000),
                                                 at(0, 0, 2000), at(0, 0, 2000), 15, 1));
    placed = makeputobject("c1", "crate", 0, 0, 2000);
    // Called again because the base SetUp called it before the marker and the placed object
    // existed.
    setportals();
    registerbuiltins();
    folder.write("slide.oas",
                 "variable touches\n:wait\nvcmp activated, 1\nje :go\nreturn\njmp :wait\n"
                 ":go\ninc touches\npush 20\npush 0\npush 0\ncall sincpos\nreturn\njmp :wait\n");
    script = compilescriptfile(folder.file("slide.oas").c_str(), "c1", "slide");
  }
  // Frees in the reverse order of SetUp, and before the base fixture shuts down the video and the
  // platform.
  void TearDown() override {
    freescripts();
    freecolourtables();
    freetexturesheet();
    freedepthbuffer();
    ViewerLoopTest::TearDown();
  }

  // 25 frames, Up held in the first walkframes of them.
  void run(int walkframes) {
    if (walkframes > 0) platform::headless::setkey(key::up, true);
    platform::headless::onpresent([this, walkframes](int frame) {
      flagatpresent.push_back(placed->activated);
      // Sets the key for the following frame, hence the strict comparison. With 14 walk frames,
      // the present of frame 13 still holds Up for frame 14, and that of frame 14 releases it.
      platform::headless::setkey(key::up, frame < walkframes);
      if (frame == 25) platform::headless::setkey(key::escape, true);
    });
    viewerloop();
  }
};

// The counter reads 10 when no touch has been counted, which is why the walking test subtracts 10
// from it.
TEST_F(ScriptedCrateTest, StandingStillTouchesNothing) {
  run(0);
  EXPECT_EQ(script->vars[0], 10);
  EXPECT_EQ(placed->pos->x, 0);
}

// The whole chain in the viewer loop: walking into the crate sets its touch
// flag in the collision, its script sees the flag after the frame is drawn and
// slides the crate aside, and the flag is cleared before the frame is shown.
TEST_F(ScriptedCrateTest, WalkingIntoItSlidesItOncePerTouchedFrame) {
  run(14);
  // 100 a frame from z = 0 for 14 frames: 300 in front of the face (z = 1199)
  // is reached in frame 12, and the viewer stands at 1400 from frame 14 on. The
  // face (x from -501 to 499, moved 20 a touch) stays in front of x = 0 for
  // 25 touches, more than the 14 frames 12 to 25.
  EXPECT_EQ(script->vars[0] - 10, 14) << "touched in frames 12 to 25";
  EXPECT_EQ(placed->pos->x, 20 * 14) << "one slide per touched frame";
  EXPECT_EQ(flagatpresent, std::vector<int>(25, 0)) << "the flag is clear at every present";
}

}  // namespace

// One timed run: how many frames to show, how long each takes on the headless clock, and the
// message the run must end with.
struct TimedemoCase {
  const char *rule;
  int frames;
  long long microsecondsperframe;
  const char *expected;
};

// The room has no portal, so the path looks round from the viewpoint: eight
// stops an eighth of a turn (256 units) apart.
TEST_F(ViewerLoopTest, TimedemoShowsItsFramesAlongThePathAndEndsWithTheTiming) {
  const TimedemoCase cases[] = {
      {"8 frames of 2.5 ms: 0.020 s, 400.0 a second", 8, 2500,
       "Timed 8 frames in 0.020 seconds: 400.0 frames per second"},
      {"seconds rounded to 3 places, the rate to 1", 3, 411523,
       "Timed 3 frames in 1.235 seconds: 2.4 frames per second"},
      {"one frame", 1, 1000, "Timed 1 frames in 0.001 seconds: 1000.0 frames per second"},
  };
  // The clock moves only by what the hook adds, so the message can be worked out: 3 x 411523 =
  // 1234569 microseconds is 1.235 seconds, and 3 / 1.234569 = 2.43 is shown as 2.4.
  for (const TimedemoCase &c : cases) {
    platform::headless::reset();
    settings.timedemo = c.frames;
    // Set so that keeping the limit would show: a frame of 2500 microseconds would sleep for the
    // other 26071 of its 28571.
    settings.maxfps = 35;
    settings.mousepresent = 1;
    model.viewpoint = at(0, 0, 0);
    // A yaw that is no stop of the path. The first frame must show 0, so the path sets the
    // direction and does not start from the viewer's own.
    model.yaw = 77;
    // Input that would turn and move the viewer is never read.
    hold({key::escape, key::left, key::up});
    platform::headless::setmouse(0, 0, 1);
    platform::headless::setmickeys(40, 40);
    std::vector<int> yaws;
    std::vector<Point> stood;
    platform::headless::onpresent([&](int) {
      yaws.push_back(model.yaw);
      stood.push_back(model.viewpoint);
      platform::headless::advancemicroseconds(c.microsecondsperframe);
    });
    EXPECT_EQ(exitmessage([] { viewerloop(); }), c.expected) << c.rule;
    EXPECT_EQ(platform::headless::presentcount(), c.frames) << c.rule;
    EXPECT_EQ(platform::headless::sleptmicroseconds(), 0) << c.rule << ": maxfps is not kept";
    // Only this row has as many frames as the path has stops, so each frame falls on one of them.
    if (c.frames == 8) {
      EXPECT_EQ(yaws, (std::vector<int>{0, 256, 512, 768, 1024, 1280, 1536, 1792})) << c.rule;
    }
    for (const Point &p : stood)
      EXPECT_TRUE(p.x == 0 && p.y == 0 && p.z == 0) << c.rule << ": the path's place, not moved";
  }
}
