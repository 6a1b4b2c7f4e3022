// The drawing primitives: the exact pixels of a line, rectangles, and the
// clipping of every pixel on its own.
#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "editor/draw.h"
#include "render/harness.h"

namespace {

using Pixels = std::set<std::pair<int, int>>;

// A new 32 x 24 frame is opened for each test and closed after it, so no pixel carries over from
// one test to the next. Within a test the frame stays as drawn until clearframe.
struct DrawTest : testing::Test {
  rendertest::Frame frame;
  void SetUp() override { frame.open(32, 24); }
  void TearDown() override { frame.close(); }

  // Collects positions in a set, so the order of drawing does not show and a pixel drawn twice
  // counts once.
  Pixels lit(int colour = 9) const {
    Pixels p;
    for (int y = 0; y < 24; y++)
      for (int x = 0; x < 32; x++)
        if (frame.at(x, y) == colour) p.insert({x, y});
    return p;
  }
};

struct LineCase {
  const char *rule;
  int x1, y1, x2, y2;
  Pixels expected;
};

TEST_F(DrawTest, LinesStepAlongTheLongerAxisWithTheErrorTerm) {
  const std::vector<LineCase> cases = {
      {"a single point", 3, 3, 3, 3, {{3, 3}}},
      {"horizontal, both ends included", 2, 1, 5, 1, {{2, 1}, {3, 1}, {4, 1}, {5, 1}}},
      {"drawn right to left", 5, 1, 2, 1, {{2, 1}, {3, 1}, {4, 1}, {5, 1}}},
      {"vertical upwards", 1, 4, 1, 2, {{1, 2}, {1, 3}, {1, 4}}},
      // nx 4, ny 2: the error reaches 4 after the second pixel, so y moves then.
      {"shallow: y steps once the error reaches the long count",
       0,
       0,
       3,
       1,
       {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
      {"shallow backwards steps y upwards", 3, 1, 0, 0, {{3, 1}, {2, 1}, {1, 0}, {0, 0}}},
      // ny 5, nx 3: the error runs 3, 6 -> 1 (x moves), 4, 7 -> 2 (x moves).
      {"steep: x steps along y", 0, 0, 2, 4, {{0, 0}, {0, 1}, {1, 2}, {1, 3}, {2, 4}}},
      {"diagonal", 4, 4, 1, 1, {{4, 4}, {3, 3}, {2, 2}, {1, 1}}},
  };
  for (const LineCase &c : cases) {
    // The cases share one frame; without clearing, the pixels of earlier lines would be counted
    // with the next one.
    frame.clearframe();
    drawline(int16_t(c.x1), int16_t(c.y1), int16_t(c.x2), int16_t(c.y2), 9);
    EXPECT_EQ(lit(), c.expected) << c.rule;
  }
}

TEST_F(DrawTest, EveryPixelIsClippedOnItsOwn) {
  drawline(-5, 2, 40, 2, 9);  // crosses the whole frame
  Pixels row;
  for (int x = 0; x < 32; x++) row.insert({x, 2});
  EXPECT_EQ(lit(), row) << "the part inside is drawn";
  frame.clearframe();
  // Here x stays negative while y passes through all the rows 0 to 23, so checking y alone would
  // not be enough.
  drawline(-10, -10, -1, 30, 9);
  EXPECT_TRUE(lit().empty()) << "a line wholly outside draws nothing";
}

TEST_F(DrawTest, RectanglesAndFilledRectangles) {
  drawrect(1, 1, 3, 3, 9);
  EXPECT_EQ(lit(), (Pixels{{1, 1}, {2, 1}, {3, 1}, {1, 2}, {3, 2}, {1, 3}, {2, 3}, {3, 3}}))
      << "four sides, corners once";
  frame.clearframe();
  fillrect(1, 1, 2, 2, 9);
  EXPECT_EQ(lit(), (Pixels{{1, 1}, {2, 1}, {1, 2}, {2, 2}})) << "rows y1..y2 inclusive";
  frame.clearframe();
  // The x range 1 to 4 is in order, so the empty result comes from the rows alone.
  fillrect(1, 3, 4, 2, 9);
  EXPECT_TRUE(lit().empty()) << "nothing when y1 > y2";
}

TEST(Between, EndsIncludedInEitherOrder) {
  struct Case {
    int v, a, b, expected;
  };
  // The rows take a value inside, one on each end, one just past each end, and a range of a single
  // value.
  const Case cases[] = {{5, 1, 9, 1}, {5, 9, 1, 1},  {1, 1, 9, 1},   {9, 9, 1, 1},
                        {0, 1, 9, 0}, {10, 9, 1, 0}, {-3, -3, -3, 1}};
  for (const Case &c : cases) EXPECT_EQ(between(c.v, c.a, c.b), c.expected) << c.v << " " << c.a;
  EXPECT_EQ(imin(-2, 7), -2);
  EXPECT_EQ(imax(-2, 7), 7);
}

}  // namespace
