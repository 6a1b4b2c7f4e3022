// Legibility of the editor's words against what they are drawn on, measured
// with the real program palette (the asset textest3.pcx) as the web's
// accessibility guidelines measure contrast, and every label within its
// button.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "editor/legible.h"
#include "editorharness.h"
#include "light/tables.h"
#include "video/pcx.h"

namespace {

using namespace editortest;

struct Legible : EditorTest {
  void SetUp() override {
    EditorTest::SetUp();
    tworooms();
    start();
    loadpalette(OSTREL_ASSETS "/textest3.pcx");
    // The shade table made from that palette, for the windows below the top.
    std::FILE *f = std::fopen(OSTREL_ASSETS "/shade.dat", "rb");
    ASSERT_NE(f, nullptr);
    realshade.resize(256 * 128);
    ASSERT_EQ(std::fread(realshade.data(), 1, realshade.size(), f), realshade.size());
    std::fclose(f);
    harnessshade = tables.shadetable;
    tables.shadetable = realshade.data();
  }
  void TearDown() override {
    tables.shadetable = harnessshade;
    EditorTest::TearDown();
  }
  std::vector<uint8_t> realshade;
  uint8_t *harnessshade = nullptr;
};

TEST(Contrast, FollowsTheGuidelinesFormula) {
  uint8_t saved[768];
  std::memcpy(saved, pictures.programpalette, sizeof saved);
  std::memset(pictures.programpalette, 0, sizeof saved);
  pictures.programpalette[3] = pictures.programpalette[4] = pictures.programpalette[5] = 63;
  pictures.programpalette[6] = pictures.programpalette[7] = pictures.programpalette[8] = 31;
  EXPECT_NEAR(contrast(0, 1), 21.0, 1e-9) << "black on white";
  EXPECT_NEAR(contrast(1, 0), 21.0, 1e-9);
  EXPECT_NEAR(contrast(2, 2), 1.0, 1e-9);
  EXPECT_NEAR(contrast(2, 0), (luminance(2) + 0.05) / 0.05, 1e-9);
  EXPECT_NEAR(luminance(2), 0.207, 0.005) << "mid grey";
  EXPECT_EQ(legiblecolour(2, 0), 2) << "grey on black passes, so it stays";
  EXPECT_EQ(legiblecolour(2, 2), 0) << "grey on grey: black stands out most";
  std::memcpy(pictures.programpalette, saved, sizeof saved);
}

struct Pair {
  const char *what;
  uint8_t text, background;
};

// The words the editor draws in the window on top and below the windows, and
// the label of a button that is on in a window below, shown shaded.
TEST_F(Legible, TheLabelOfAButtonThatIsOnStaysLegibleShaded) {
  auto shaded = [](uint8_t c) { return tables.shadetable[c * 128 + 32]; };
  const uint8_t label = legiblebothways(251, 64);
  const double below = contrast(shaded(label), shaded(64));
  const double before = contrast(shaded(251), shaded(64));
  EXPECT_GE(below, before) << "no worse than the label of before";
  std::printf("label %d: %.2f on top, %.2f below (the label of before: %.2f below)\n", label,
              contrast(label, 64), below, before);
}

// The words the editor draws in the window on top and below the windows.
TEST_F(Legible, EveryLabelTitleAndTheCurrentSectorsNameStandOut) {
  const uint8_t shadedtitle = tables.shadetable[128 * 128 + 32];
  const uint8_t shadedframe = tables.shadetable[250 * 128 + 32];
  const Pair pairs[] = {
      {"a button's label", 251, 0},
      {"the label of a button that is on", legiblebothways(251, 64), 64},
      {"the title of the window on top", legiblecolour(251, 128), 128},
      {"the title of a window below", legiblecolour(uint8_t(shadedframe + 1), shadedtitle),
       shadedtitle},
      {"the current sector's name", MARKCOLOUR, 0},
      {"a text line", 251, 0},
      {"the status and notice lines", 251, 0},
  };
  for (const Pair &p : pairs)
    EXPECT_GE(contrast(p.text, p.background), LEGIBLECONTRAST)
        << p.what << ": " << int(p.text) << " on " << int(p.background);
}

// What is drawn: the title text of the window on top on its bar, the label of
// the button that is on (MOVE) on its fill, the current sector's line.
TEST_F(Legible, TheWordsAsDrawnStandOutFromWhatTheyAreDrawnOn) {
  bringtotop(editor.buttons);  // MOVE is on at start
  dirtyall();
  play({at(636, 470)});
  const Window *head = windows.head;
  ASSERT_EQ(head, editor.buttons);
  int titletext = 0;
  for (int y = head->y - 9; y < head->y - 1; y++)
    for (int x = head->x + 1; x < head->x + 8 * 7; x++) {
      const uint8_t c = frame.at(x, y);
      if (c == 128 || c == 250) continue;
      titletext++;
      EXPECT_GE(contrast(c, 128), LEGIBLECONTRAST) << "title text " << int(c);
    }
  EXPECT_GT(titletext, 10);
  int label = 0;
  const Button *move = editor.move;
  for (int y = move->y + 1; y < move->y + move->height; y++)
    for (int x = move->x + 1; x < move->x + move->width; x++) {
      const uint8_t c = head->pixels[y * head->width + x];
      if (c == 64 || c == 250) continue;
      label++;
      EXPECT_GE(contrast(c, 64), LEGIBLECONTRAST) << "label " << int(c);
    }
  EXPECT_GT(label, 10);
}

// Drawn eight pixels a character from two pixels in, every label ends
// inside its button.
TEST_F(Legible, NoLabelIsWiderThanItsButton) {
  for (const Window *w = windows.head; w; w = w->next)
    for (const Button *b = w->buttons; b; b = b->next) {
      if (b == editor.vx || b == editor.vy || b == editor.vz) continue;  // read-outs, set later
      EXPECT_LE(2 + 8 * int(std::strlen(b->label)), b->width) << b->name << ": " << b->label;
    }
  // The coordinate read-outs fit too at the largest value a world holds here.
  setlabel(editor.vy, "y %d", -99999);
  EXPECT_LE(2 + 8 * int(std::strlen(editor.vy->label)), editor.vy->width);
}

}  // namespace
