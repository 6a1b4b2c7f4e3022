/*
 * Draws single polys into a 320 by 240 frame and checks where their pixels land, which poly wins
 * by depth, and how texture, light and the window shape each span. The shared fixture puts the
 * camera at the origin, builds walls parallel to the screen and measures the coloured area, so
 * expected columns and rows can be worked by hand. A test sets the window, light or texture it
 * needs, draws, then reads pixels back. Loops over several cases clear the frame first, since the
 * colour and depth left by one case would affect the next.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/statusexit.h"
#include "render/harness.h"
#include "support/expectexit.h"

using namespace rendertest;

namespace {

struct Draw : OneRoom {
  void SetUp() override {
    OneRoom::SetUp();
    camera(0, 0, 0);
  }

  // A wall across z = z from (x0, y0) to (x1, y1), facing the camera.
  Poly *wall(int x0, int y0, int x1, int y1, int z, int texture, int type = 1) {
    // The corners go round the rectangle in order; the last argument is a point on the side the
    // wall faces, here the camera's own position, so z has to be positive.
    return face(sector, "wall", type, texture, at(x0, y0, z), at(x1, y0, z), at(x1, y1, z),
                at(x0, y1, z), at(0, 0, 0));
  }
  // Bounding rectangle of the pixels that are not 0.
  struct Rect {
    // The extremes start inside out so that the first pixel found sets all four; with nothing
    // drawn, count stays 0 and right lies left of left.
    int left = 9999, top = 9999, right = -1, bottom = -1, count = 0;
  };
  // Colour 0 counts as background, so a poly measured this way needs texels and light that never
  // give 0. All four edges of the result are inclusive.
  Rect drawn() const {
    Rect r;
    for (int y = 0; y < 240; y++)
      for (int x = 0; x < 320; x++)
        if (frame.at(x, y)) {
          r.left = std::min(r.left, x), r.right = std::max(r.right, x);
          r.top = std::min(r.top, y), r.bottom = std::max(r.bottom, y);
          r.count++;
        }
    return r;
  }
};

// The texture coordinate a wall facing the camera has at screen column x
// (rows for v), linear between its left and right corners.
double texelat(const Poly *p, bool across, double screen, double from, double to) {
  // Corners are sorted by the sign of their position, so the wall has to straddle 0 and both
  // corners on one side must share a coordinate. Plain linear interpolation is exact only because
  // the whole wall lies at one depth.
  double lo = 0, hi = 0;
  for (int i = 0; i < p->count; i++) {
    const Point *q = p->points[i];
    const double edge = across ? q->x : q->y;
    const double t = across ? q->u : q->v;
    if (edge < 0) lo = t;
    else hi = t;
  }
  return lo + (screen - from) / (to - from) * (hi - lo);
}

TEST_F(Draw, AWallStraightAheadCoversItsProjectedRectangleWithItsTexels) {
  // x = 160 + x * 256 / 1000, y = 120 + y * 235 / 1000, rounded to even: the
  // corners land on columns 32 and 288 and rows 2.5 -> 2 and 237.5 -> 238.
  // The right edge is exclusive, the bottom row is drawn.
  struct Case {
    int texture;
    bool across;
  } cases[] = {{TEX_U, true}, {TEX_V, false}};
  for (const Case &c : cases) {
    frame.clearframe();
    Poly *p = wall(-500, -500, 500, 500, 1000, c.texture);
    for (int i = 0; i < 4; i++) p->points[i]->u += 1, p->points[i]->v += 1;  // no texel 0
    draw(p);
    const Rect r = drawn();
    EXPECT_EQ(r.left, 32);
    EXPECT_EQ(r.right, 287);
    EXPECT_EQ(r.top, 2);
    EXPECT_EQ(r.bottom, 238);
    // Columns 32 to 287 and rows 2 to 238 make 256 * 237 pixels; a count equal to the full
    // rectangle means there are no holes in it.
    EXPECT_EQ(r.count, 256 * 237);
    for (int y = 10; y < 230; y += 37)
      for (int x = 40; x < 280; x += 23) {
        const double expect =
            c.across ? texelat(p, true, x, 32, 288) : texelat(p, false, y, 2.5, 237.5);
        EXPECT_NEAR(frame.at(x, y), std::floor(expect), 1.0) << x << "," << y;
      }
  }
}

TEST_F(Draw, OfTwoOverlappingPolysTheNearerWinsInEitherOrder) {
  for (bool nearfirst : {false, true}) {
    frame.clearframe();
    Poly *far = wall(-500, -500, 500, 500, 2000, flattexture(1));
    Poly *near = wall(-100, -100, 100, 100, 1000, flattexture(2));
    if (nearfirst) draw(near), draw(far);
    else draw(far), draw(near);
    // The near wall covers about 160 -+ 25.6 columns and the far one 160 -+ 64, so column 160 lies
    // in both while column 100 shows the far wall alone.
    EXPECT_EQ(frame.at(160, 120), flat(2)) << nearfirst;
    EXPECT_EQ(frame.at(100, 120), flat(1)) << nearfirst;
  }
}

TEST_F(Draw, APolyAtTheSameDepthDoesNotOverwriteTheFirst) {
  // Spans of 256 pixels (whole blocks of 16) and of 262 (160 -+ 130.56 rounded:
  // columns 29 to 290, a last block of 6 tested pixel by pixel): ties keep the
  // first everywhere.
  for (int half : {500, 510}) {
    frame.clearframe();
    draw(wall(-half, -half, half, half, 1000, flattexture(1)));
    draw(wall(-half, -half, half, half, 1000, flattexture(2)));
    EXPECT_EQ(frame.at(160, 120), flat(1)) << half;
    const Rect r = drawn();
    int overwritten = 0;
    for (int y = r.top; y <= r.bottom; y++)
      for (int x = r.left; x <= r.right; x++) overwritten += frame.at(x, y) == flat(2);
    EXPECT_EQ(overwritten, 0) << half;
    // Checking the width keeps the two cases meaningful: 262 is 16 blocks of 16 and a rest of 6,
    // while 256 leaves no rest.
    EXPECT_EQ(r.right - r.left + 1, half == 500 ? 256 : 262) << half;
  }
}

TEST_F(Draw, PolysTooNearOrTooFlatDrawNothing) {
  // With y = 120 + y * 235 / 1000, a lower edge at 1 lands on row 120 like the upper one, 5 gives
  // 121.2 and row 121, and 9 gives 122.1 and row 122, the first height that draws.
  struct Case {
    const char *rule;
    int x0, y0, x1, y1, z;
    bool drawsomething;
  } cases[] = {
      {"entirely nearer than z = 50", -10, -10, 10, 10, 40, false},
      {"exactly at z = 50 counts as outside", -10, -10, 10, 10, 50, false},
      {"projects onto one row", -500, 0, 500, 1, 1000, false},
      {"spans exactly two rows (n is 0)", -500, 0, 500, 5, 1000, false},
      {"three rows draw", -500, 0, 500, 9, 1000, true},
  };
  for (const Case &c : cases) {
    frame.clearframe();
    draw(wall(c.x0, c.y0, c.x1, c.y1, c.z, flattexture(1)));
    EXPECT_EQ(drawn().count > 0, c.drawsomething) << c.rule;
  }
}

TEST_F(Draw, APolyCrossingTheNearPlaneIsClippedAndDrawn) {
  // A floor from z = 10 to z = 2000 under the camera.
  face(sector, "floor", 1, flattexture(1), at(-500, 200, 10), at(500, 200, 10), at(500, 200, 2000),
       at(-500, 200, 2000), at(0, 0, 500));
  Poly *p = sector->polystail;
  draw(p);
  // Unclipped, the corners at z = 10 would project to row 120 + 200 * 235 / 10 = 4820. Row 239
  // shows the floor at a depth of about 395, well past the near plane.
  const Rect r = drawn();
  EXPECT_GT(r.count, 0);
  EXPECT_EQ(r.bottom, 239);  // the near part runs off the bottom of the frame
  EXPECT_EQ(frame.at(160, 239), flat(1));
}

TEST_F(Draw, AWindowRowMarkedOneOneStaysUntouched) {
  // A row whose two window columns are both 1 is closed to drawing; rows 99 and 101 show that its
  // neighbours are unaffected.
  frame.window.rowwindow[100][0] = 1;
  frame.window.rowwindow[100][1] = 1;
  draw(wall(-500, -500, 500, 500, 1000, flattexture(1)));
  for (int x = 0; x < 320; x++) EXPECT_EQ(frame.at(x, 100), 0) << x;
  EXPECT_EQ(frame.at(160, 99), flat(1));
  EXPECT_EQ(frame.at(160, 101), flat(1));
}

TEST_F(Draw, ASpanStartingLeftOfTheWindowBeginsAtItsLeftColumnWithTheSameTexels) {
  Poly *p = wall(-500, -500, 500, 500, 1000, TEX_U);
  draw(p);
  // The unclipped row is the reference. The span starts at column 32, so clipping at 100 has to
  // carry the texture coordinate forward over 68 pixels; restarting it at the window's edge would
  // shift every texel.
  std::vector<int> whole(320);
  for (int x = 0; x < 320; x++) whole[x] = frame.at(x, 120);
  frame.clearframe();
  for (int y = 0; y < 240; y++)
    frame.window.rowwindow[y][0] = 100, frame.window.rowwindow[y][1] = 200;
  draw(p);
  for (int x = 0; x < 320; x++) {
    const int expect = x >= 100 && x <= 200 ? whole[x] : 0;  // the right column is inclusive
    EXPECT_EQ(frame.at(x, 120), expect) << x;
  }
}

TEST_F(Draw, DrawingRowsAreClampedToTheWindowRows) {
  frame.window.windowtop = 50;
  frame.window.windowbottom = 60;
  draw(wall(-500, -500, 500, 500, 1000, flattexture(1)));
  // Both window rows are inclusive: 50 and 60 are themselves drawn.
  const Rect r = drawn();
  EXPECT_EQ(r.top, 50);
  EXPECT_EQ(r.bottom, 60);
}

TEST_F(Draw, EditorLightIsFullExceptOnTheAimedPoly) {
  // Colours 200 and up show the light level they were drawn at.
  struct Case {
    const char *rule;
    int editor;
    bool aimed;
    int pointlight, expect;
  } cases[] = {
      {"outside the editor the corners' light is used", 0, false, 40, 40},
      {"the editor lights every poly fully", 1, false, 40, 63},
      {"the editor darkens the aimed poly", 1, true, 40, 32},
  };
  for (const Case &c : cases) {
    frame.clearframe();
    settings.editor = c.editor;
    Poly *p = wall(-500, -500, 500, 500, 1000, flattexture(18));
    for (int i = 0; i < 4; i++) p->points[i]->light = uint8_t(c.pointlight);
    render.aimpoly = c.aimed ? p : nullptr;
    draw(p);
    EXPECT_EQ(frame.at(160, 120), c.expect) << c.rule;
  }
  // Puts the flag back to its value outside the editor. The checks above are EXPECTs, so a failing
  // case still reaches this line.
  settings.editor = 0;
}

TEST_F(Draw, LightIsInterpolatedAcrossTheSpan) {
  Poly *p = wall(-500, -500, 500, 500, 1000, flattexture(18));
  for (int i = 0; i < 4; i++) p->points[i]->light = p->points[i]->x < 0 ? 0 : 63;
  draw(p);
  // The light climbs 63 levels over columns 32 to 288: about 0.2 at column 33, 31.5 at the middle
  // and 62.5 at 286.
  EXPECT_LE(frame.at(33, 120), 1);
  EXPECT_NEAR(frame.at(160, 120), 31, 1);
  EXPECT_GE(frame.at(286, 120), 62);
}

TEST_F(Draw, MirrorPolysAreNeverDrawn) {
  for (int type : {9, 10, 11}) {
    frame.clearframe();
    draw(wall(-500, -500, 500, 500, 1000, flattexture(1), type));
    EXPECT_EQ(drawn().count, 0) << type;
  }
}

TEST_F(Draw, LitPolysDrawTheirSurfaceAndSeeThroughOnesBlend) {
  struct Case {
    int type;
    int expect;  // behind: flat(1); the lit poly: flat(2) at level 64
  } cases[] = {
      {1, flat(2)}, {16, flat(2)}, {3, mixof(flat(2), flat(1))}, {14, mixof(flat(2), flat(1))}};
  for (const Case &c : cases) {
    frame.clearframe();
    // The far wall goes first because a see-through poly mixes with the colour already in the
    // frame. Column 110 lies outside the near wall, so it must keep the far wall's colour.
    draw(wall(-500, -500, 500, 500, 2000, flattexture(1)));
    Poly *p = wall(-100, -100, 100, 100, 1000, flattexture(2), c.type);
    givelightmap(p, 64);
    draw(p);
    EXPECT_EQ(frame.at(160, 120), c.expect) << c.type;
    EXPECT_EQ(frame.at(110, 120), flat(1)) << c.type;
  }
}

TEST_F(Draw, ALitPolysDetailLevelFollowsItsCornersAverageDepth) {
  // A wall facing the camera has every corner at its own depth: the levels
  // change just past 3000, 6000 and 9000.
  const struct {
    int z, level;
  } cases[] = {{1000, 1}, {3000, 1}, {3001, 2}, {6000, 2}, {6001, 4}, {9000, 4}, {9001, 8}};
  for (const auto &c : cases) {
    frame.clearframe();
    Poly *p = wall(-2000, -2000, 2000, 2000, c.z, flattexture(2));
    givelightmap(p, 64);
    draw(p);
    EXPECT_EQ(p->surflevel, c.level) << "at " << c.z;
    // The texture is one flat colour, so the centre pixel must look the same at every detail
    // level.
    EXPECT_EQ(frame.at(160, 120), flat(2)) << "at " << c.z;
  }
}

TEST_F(Draw, CornersBeyondTheClipStorageAreRefused) {
  Poly *p = newpoly("many", 41, 1, 1, "test");
  beginpoly(p);
  for (int i = 0; i < 41; i++) {
    const double a = i * 2 * 3.14159265 / 41;
    addpoint(int(500 * std::cos(a)), int(500 * std::sin(a)), 1000);
  }
  // The poly has one corner more than the limit of 40; the call has to end in the status exit,
  // whose message exitmessage returns for comparison.
  EXPECT_EQ(exitmessage([&] { drawpoly(p, frame.window, *frame.area); }),
            "(drawpoly) poly many has 41 corners; at most 40 can be drawn");
  freepoly(p);
}

TEST_F(Draw, ATextureOutsideTheSheetIsRefused) {
  Poly *p = wall(-500, -500, 500, 500, 1000, 1);
  // The wall is built with a valid texture and changed afterwards, so the refusal comes from
  // drawing; 35 is the first number past the sheet.
  p->texture = 35;
  EXPECT_EQ(exitmessage([&] { draw(p); }),
            "(drawpoly) poly wall uses texture 35; the texture sheet holds 0 to 34");
}

TEST(Rounding, RoundIntAndToFixedRoundHalfToEven) {
  // Fixed values are 16.16: 2.5 * 65536 = 163840. The halves 2.5 and 3.5 go to the even neighbours
  // 2 and 4, 0.00001 * 65536 = 0.655 rounds up to 1, and values beyond 32 bits saturate at the
  // limits instead of wrapping.
  struct Case {
    float x;
    int32_t round, fixed;
  } cases[] = {
      {2.5f, 2, 163840},
      {3.5f, 4, 229376},
      {-2.5f, -2, -163840},
      {0.00001f, 0, 1},
      {1e10f, INT32_MAX, INT32_MAX},
      {-1e10f, INT32_MIN, INT32_MIN},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(roundint(c.x), c.round) << c.x;
    EXPECT_EQ(tofixed(c.x), c.fixed) << c.x;
  }
}

}  // namespace
