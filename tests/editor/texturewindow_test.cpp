// The texture window and the swatch, driven by scripted input: F2 shows and
// hides the thumbnails of the sheet, a click on one sets the texture number.
#include "editor/texturewindow.h"
#include "editor/keys.h"
#include "editor/session.h"
#include "editorharness.h"
#include "support/expectexit.h"
#include "video/pcx.h"

namespace {

using namespace editortest;
namespace key = platform::key;

struct TextureWindowTest : EditorTest {
  void SetUp() override {
    EditorTest::SetUp();
    tworooms();
    // Every texture its own pattern: texel (u, v) of texture t is t * 7 + u / 4 + 2 (v / 4).
    for (int t = 0; t < TEXTURECOUNT; t++)
      for (int v = 0; v < 128; v++)
        for (int u = 0; u < 128; u++)
          pictures.texturesheet[size_t(t) * TEXTURESIZE + v * 128 + u] =
              uint8_t(t * 7 + u / 4 + 2 * (v / 4));
    start();
  }
  void f2() { play({at(636, 470), at(636, 470, 0, {key::f2}), at(636, 470)}); }
  static Window *textures() {
    for (Window *w = windows.head; w; w = w->next)
      if (std::string(w->name) == TEXTUREWINDOW) return w;
    return nullptr;
  }
  // The middle of texture t's thumbnail on the screen.
  static Spot thumb(int t) {
    const Window *w = textures();
    return {w->x + (t % THUMBCOLUMNS) * THUMBCELLW + 4 + 16,
            w->y + (t / THUMBCOLUMNS) * THUMBCELLH + 2 + 16};
  }
};

TEST_F(TextureWindowTest, F2ShowsEveryTextureOfTheSheetWithItsNumber) {
  ASSERT_EQ(textures(), nullptr) << "not there until asked for";
  f2();
  Window *w = textures();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(windows.head, w) << "on top";
  for (int t : {0, 1, 6, 7, 20, 34}) {
    const int cx = (t % THUMBCOLUMNS) * THUMBCELLW + 4, cy = (t / THUMBCOLUMNS) * THUMBCELLH + 2;
    for (int j = 0; j < THUMBSIZE; j += 5)
      for (int i = 0; i < THUMBSIZE; i += 5)
        ASSERT_EQ(w->pixels[(cy + j) * w->width + cx + i], uint8_t(t * 7 + i + 2 * j))
            << t << " at " << i << "," << j;
    int number = 0;  // the number below the thumbnail
    for (int y = cy + THUMBSIZE + 1; y < cy + THUMBSIZE + 9; y++)
      for (int x = cx; x < cx + 16; x++) number += w->pixels[y * w->width + x] == 251;
    EXPECT_GT(number, 4) << t;
  }
}

// Escape closes the texture window first; only with nothing open does it
// leave the editor.
TEST_F(TextureWindowTest, EscapeClosesTheTextureWindowBeforeItLeaves) {
  f2();
  ASSERT_FALSE(textures()->hidden);
  play({at(636, 470, 0, {editorkeys::ESC}), at(636, 470)});
  EXPECT_TRUE(textures()->hidden) << "the window closed, the editor still running";
  platform::headless::playscript({at(636, 470, 0, {editorkeys::ESC})});
  EXPECT_EQ(exitmessage([] { runwithrescue(editorframe); }), "Editor completed succesfully");
}

TEST_F(TextureWindowTest, AClickOnAThumbnailSetsTheTextureNumber) {
  f2();
  for (int t : {12, 0, 34, 7}) {
    const Spot s = thumb(t);
    play({at(s.x, s.y), at(s.x, s.y, LEFT), at(s.x, s.y)});
    EXPECT_EQ(editor.texturenumber, t);
    EXPECT_STREQ(editor.texture->label, std::to_string(t).c_str());
  }
  // Past the last row and left of the window: no texture there.
  const Window *w = textures();
  EXPECT_EQ(textureat(w, w->x + 6 * THUMBCELLW + 5, w->y + 4 * THUMBCELLH + 5), 34);
  EXPECT_EQ(textureat(w, w->x + 5, w->y + 5 * THUMBCELLH + 1), -1);
  EXPECT_EQ(textureat(w, w->x - 1, w->y + 5), -1);
  // Hidden, the window takes no clicks.
  const Spot s = thumb(20);
  f2();
  EXPECT_EQ(textures()->hidden, 1);
  play({at(s.x, s.y), at(s.x, s.y, LEFT), at(s.x, s.y)});
  EXPECT_NE(editor.texturenumber, 20);
  f2();
  EXPECT_EQ(textures()->hidden, 0);
  EXPECT_EQ(windows.head, textures());
}

// The status line ends in a swatch of the current texture.
TEST_F(TextureWindowTest, TheStatusLineShowsTheCurrentTextureAsASwatch) {
  editor.texturenumber = 9;
  play({at(636, 470)});
  int found = -1;
  for (int x = 0; x + 16 <= 640 && found < 0; x++) {
    bool all = true;
    for (int j = 0; j < 8 && all; j++)
      for (int i = 0; i < 16 && all; i++)
        all = frame.at(x + i, 410 + j) == uint8_t(9 * 7 + i * 2 + j * 8);
    if (all) found = x;
  }
  EXPECT_GT(found, 300) << "after the status line's words";
}

}  // namespace
