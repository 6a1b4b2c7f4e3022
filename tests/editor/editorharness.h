// The editor driven headless: a frame buffer with synthetic tables, a small
// world of two box rooms, and a script of input frames played one frame per
// loop turn.
#pragma once

#include <gtest/gtest.h>

#include <allegro.h>
#include <unistd.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "editor/editor.h"
#include "editor/views.h"
#include "editor/windows.h"
#include "platform/headless.h"
#include "render/harness.h"
#include "support/expectexit.h"
#include "support/reset.h"
#include "support/tempdir.h"
#include "viewer/viewer.h"
#include "world/writer.h"

namespace editortest {

using platform::headless::InputFrame;

constexpr int LEFT = 1, RIGHT = 2;

// A frame of input: the pointer at (x, y) with buttons held.
inline InputFrame at(int x, int y, int buttons = 0, std::vector<int> keys = {},
                     std::string typed = "", int mickeyx = 0, int mickeyy = 0) {
  InputFrame f;
  f.x = x, f.y = y, f.buttons = buttons, f.keys = std::move(keys), f.typed = std::move(typed);
  f.mickeyx = mickeyx, f.mickeyy = mickeyy;
  return f;
}

// Screen positions of the editor's controls (inside their window's body).
struct Spot {
  int x, y;
};
inline Spot button(const char *name) {
  const Button *b = findbutton(name);
  const Window *w = findwindow("BUTTONS");
  return {w->x + b->x + b->width / 2, w->y + b->y + b->height / 2};
}
inline Spot sectorline(int n) {
  const Window *w = findwindow("Sectors");
  return {w->x + 20, w->y + 10 * n + 5};
}
inline Spot title(const char *name) {
  const Window *w = findwindow(name);
  return {w->x + 50, w->y - 5};
}
inline Spot body(const char *name) {
  const Window *w = findwindow(name);
  return {w->x + w->width / 2, w->y + w->height / 2};
}
// A pixel of the top view (world x 0, z 0 at its centre, before any move) or
// of the front view, (dx, dy) from its centre.
inline Spot topview(int dx, int dy) {
  const Window *w = findwindow("XZ view (above view)");
  return {w->x + w->width / 2 + dx, w->y + w->height / 2 + dy};
}
inline Spot frontview(int dx, int dy) {
  const Window *w = findwindow("YX view ( side/height )");
  return {w->x + w->width / 2 + dx, w->y + w->height / 2 + dy};
}

// An endless inner loop (a script without its ending frames) fails the test
// instead of hanging it.
struct Runaway {};

struct EditorTest : testing::Test {
  rendertest::Frame frame;
  TempDir dir;
  std::string oldcwd;
  Sector *room = nullptr, *annex = nullptr;

  void SetUp() override {
    platform::headless::reset();
    frame.open(640, 480);
    settings.editor = 1;
    render.readouts = false;
    char cwd[4096];
    oldcwd = getcwd(cwd, sizeof cwd) ? cwd : ".";
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    writepointer();
    platform::headless::onpresent([](int n) {
      if (n > 5000) throw Runaway{};
    });
  }

  void TearDown() override {
    resetengine();
    platform::headless::reset();
    frame.close();
    if (chdir(oldcwd.c_str()) != 0) ADD_FAILURE() << "could not return to " << oldcwd;
  }

  // An 8 x 8 pointer: an arrow of colour 7 down the left column and the top row.
  static void writepointer() {
    uint8_t pixels[64] = {};
    for (int i = 0; i < 8; i++) pixels[i] = pixels[i * 8] = 7;
    uint8_t palette[768] = {};
    writepcx("mouse.pcx", pixels, 8, 8, palette);
  }

  // Two rooms: "room" around the default camera (0, -400, 0) with six walls
  // of texture 5, and "annex" beside it.
  void tworooms() {
    World *w = rendertest::newworld();
    room = rendertest::newsector(w, "room");
    const rendertest::Box box{-1000, -1000, -1000, 1000, 1000, 1000};
    rendertest::bounds(room, box);
    rendertest::walls(room, box, 5);
    annex = rendertest::newsector(w, "annex");
    const rendertest::Box other{1000, -1000, -1000, 3000, 1000, 1000};
    rendertest::bounds(annex, other);
    rendertest::walls(annex, other, 6);
    model.cursector = room;
    model.viewpoint = rendertest::at(0, -400, 0);
  }

  // Plays the frames, then one idle frame where the pointer was last, with
  // every button and key released.
  // A click on the named button.
  void choose(const char *name) {
    const Spot b = button(name);
    play({at(b.x, b.y, LEFT), at(b.x, b.y)});
  }
  void play(std::vector<InputFrame> frames) {
    const InputFrame last = frames.empty() ? InputFrame{} : frames.back();
    frames.push_back(at(last.x, last.y));
    platform::headless::playscript(std::move(frames));
    while (platform::headless::framesleft() > 0) editorframe();
    editorframe();
  }

  // Starts the editor and lets it draw its first frame with the pointer away
  // from every window.
  void start() {
    starteditor();
    play({at(636, 470)});
  }

  static int polyindex(const Poly *list, const Poly *p) {
    int i = 0;
    for (; list; list = list->next, i++)
      if (list == p) return i;
    return -1;
  }
};

}  // namespace editortest
