/*
 * Shows the textures as a grid of thumbnails and lets a click choose the current one. texturekeys,
 * run once a turn, toggles the window on F2 and passes a click through textureat to
 * settexturenumber. drawthumbnails paints the same grid of cells that textureat reads back, so the
 * two must change together; its address also serves to recognise the window.
 */
#include "editor/texturewindow.h"

#include <cstdio>

#include "editor/editor.h"
#include "platform/input.h"
#include "video/pcx.h"
#include "video/video.h"
#include "viewer/viewer.h"

namespace {

bool f2held = false;

uint8_t texel(int32_t texture, int32_t u, int32_t v) {
  if (!pictures.texturesheet) return 0;
  // Textures lie one after another, each in rows of 128 bytes: u 4, v 1 of texture 2 is at 2 *
  // TEXTURESIZE + 132.
  return pictures.texturesheet[size_t(texture) * TEXTURESIZE + size_t(v) * 128 + size_t(u)];
}

void putpixel(int32_t x, int32_t y, uint8_t colour) {
  if (x < 0 || y < 0 || x >= int32_t(frameview.framewidth) || y >= int32_t(frameview.frameheight))
    return;
  video.frame[frameview.rowoffset[y] + x] = colour;
}

// The window's body: every texture of the sheet as a thumbnail with its
// number, the current one framed.
void drawthumbnails(Window *) {
  for (int32_t t = 0; t < TEXTURECOUNT; t++) {
    // Texture 9 falls in column 2, row 1: x is 2 * 40 + 4 = 84, y is 44 + 2 = 46. The margins
    // leave room for the frame.
    const int32_t cx = (t % THUMBCOLUMNS) * THUMBCELLW + 4,
                  cy = (t / THUMBCOLUMNS) * THUMBCELLH + 2;
    for (int32_t j = 0; j < THUMBSIZE; j++)
      for (int32_t i = 0; i < THUMBSIZE; i++) putpixel(cx + i, cy + j, texel(t, i * 4, j * 4));
    char number[8];
    std::snprintf(number, sizeof number, "%d", t);
    drawtext(cx, cy + THUMBSIZE + 1, 251, number);
    if (t == editor.texturenumber) {
      const int16_t x1 = int16_t(cx - 2), y1 = int16_t(cy - 2);
      const int16_t x2 = int16_t(cx + THUMBSIZE + 1), y2 = int16_t(cy + THUMBSIZE + 1);
      for (int16_t x = x1; x <= x2; x++) putpixel(x, y1, 251), putpixel(x, y2, 251);
      for (int16_t y = y1; y <= y2; y++) putpixel(x1, y, 251), putpixel(x2, y, 251);
    }
  }
}

Window *texturewindow() {
  for (Window *w = windows.head; w; w = w->next)
    if (w->content == drawthumbnails) return w;
  return nullptr;
}

}  // namespace

void toggletexturewindow() {
  Window *w = texturewindow();
  if (!w) {
    // Rounded up so a partly filled last row gets its space: 15 textures would need 21 / 7 = 3
    // rows.
    const int32_t rows = (TEXTURECOUNT + THUMBCOLUMNS - 1) / THUMBCOLUMNS;
    w = createwindow(TEXTUREWINDOW, KIND_PANEL, 330, 160, THUMBCOLUMNS * THUMBCELLW,
                     rows * THUMBCELLH);
    w->content = drawthumbnails;
  } else {
    w->hidden = w->hidden ? 0 : 1;
  }
  if (!w->hidden) bringtotop(w);
  dirtyall();
}

bool closetexturewindow() {
  Window *w = texturewindow();
  if (!w || w->hidden) return false;
  w->hidden = 1;
  dirtyall();
  return true;
}

int32_t textureat(const Window *w, int32_t px, int32_t py) {
  if (!w || w->content != drawthumbnails || w->hidden) return -1;
  const int32_t x = px - w->x, y = py - w->y;
  // Past the seventh column the formula below would name a texture of the next row: in the top
  // row, x 285 gives column 7 and so texture 7.
  if (x < 0 || y < 0 || x >= THUMBCOLUMNS * THUMBCELLW) return -1;
  const int32_t t = (y / THUMBCELLH) * THUMBCOLUMNS + x / THUMBCELLW;
  return t < TEXTURECOUNT ? t : -1;
}

void settexturenumber(int32_t n) {
  if (n < 0 || n >= TEXTURECOUNT) return;
  editor.texturenumber = n;
  setlabel(editor.texture, "%d", n);
  dirtyall();
}

void texturekeys(Window *s) {
  const bool f2 = platform::keydown(platform::key::f2);
  if (f2 && !f2held) toggletexturewindow();
  // Updated before the early returns below, so holding F2 toggles once.
  f2held = f2;
  if (!s || s != texturewindow() || !s->inbody || !s->leftdown) return;
  if (s != windows.head) bringtotop(s);
  const int32_t t = textureat(s, mouseinput.mousex, mouseinput.mousey);
  if (t < 0) return;
  settexturenumber(t);
  notice("Texture %d: new polys and T take it", t);
}

void drawswatch(int32_t x, int32_t y) {
  // Steps of 8 and 16 texels spread the 16 x 8 pixels over 128 x 128 texels.
  for (int32_t j = 0; j < 8; j++)
    for (int32_t i = 0; i < 16; i++)
      putpixel(x + i, y + j, texel(editor.texturenumber, i * 8, j * 16));
}

void resettexturewindow() { f2held = false; }
