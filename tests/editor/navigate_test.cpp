// Getting about a large world, driven by scripted input: the wheel and the
// keys zoom the wire views, the middle button pans them, the whole world and
// the current sector are brought into view.
#include <algorithm>
#include <cstring>

#include "core/construct.h"
#include "editor/keys.h"
#include "editor/modes.h"
#include "editor/navigate.h"
#include "editorharness.h"
#include "light/tables.h"
#include "video/video.h"

namespace {

using namespace editortest;
namespace key = platform::key;

constexpr int MIDDLE = 4;

struct Navigate : EditorTest {
  void SetUp() override {
    EditorTest::SetUp();
    tworooms();
    start();
  }
  // The pointer resting on the spot (a frame for the poll to find the view),
  // then the wheel turned there.
  void wheel(Spot s, int clicks) {
    InputFrame turn = at(s.x, s.y);
    turn.wheel = clicks;
    play({at(s.x, s.y), turn});
  }
  void tap(int k, Spot s = {636, 470}) { play({at(s.x, s.y), at(s.x, s.y, 0, {k})}); }
};

struct ZoomCase {
  int clicks, scale;
};

// The world point under the pointer stays under it while the scale steps
// through 1, 2, 5, 10, 20, 40 ... 640, and stops at both ends.
TEST_F(Navigate, TheWheelZoomsAWireViewAboutThePointer) {
  const ZoomCase cases[] = {{1, 10},  {1, 5},   {1, 2},    {1, 1},    {1, 1},    {-1, 2},
                            {-3, 20}, {-1, 40}, {-2, 160}, {-2, 640}, {-5, 640}, {2, 160}};
  const Spot p = topview(37, -23);
  for (const ZoomCase &c : cases) {
    const int before = editor.top->scale;
    const Point under = viewtoworld(editor.top, p.x, p.y);
    wheel(p, c.clicks);
    EXPECT_EQ(editor.top->scale, c.scale) << c.clicks << " clicks from " << before;
    const Point after = viewtoworld(editor.top, p.x, p.y);
    EXPECT_EQ(after.x, under.x) << "at scale " << c.scale;
    EXPECT_EQ(after.z, under.z) << "at scale " << c.scale;
  }
  EXPECT_EQ(editor.front->scale, 20) << "each view zooms by itself";
}

TEST_F(Navigate, TheFrontViewZoomsAboutThePointerInXAndY) {
  const Spot p = frontview(-41, 17);
  const Point under = viewtoworld(editor.front, p.x, p.y);
  wheel(p, -2);
  EXPECT_EQ(editor.front->scale, 80);
  const Point after = viewtoworld(editor.front, p.x, p.y);
  EXPECT_EQ(after.x, under.x);
  EXPECT_EQ(after.y, under.y);
  EXPECT_EQ(editor.top->scale, 20);
}

TEST_F(Navigate, TheWheelOutsideTheWireViewsZoomsNothing) {
  for (Spot s : {body("Textured view"), body("BUTTONS"), body("Sectors"), Spot{636, 470}})
    wheel(s, 3);
  EXPECT_EQ(editor.top->scale, 20);
  EXPECT_EQ(editor.front->scale, 20);
  EXPECT_EQ(editor.textured->scale, 20);
}

// The read-out reads the view's own scale: 10 pixels right of the top view's
// centre are 400 units at the scale 40, 50 at the scale 5.
TEST_F(Navigate, TheReadOutAndTheEditModesFollowTheScale) {
  wheel(topview(0, 0), -1);
  ASSERT_EQ(editor.top->scale, 40);
  const Spot p = topview(10, 0);
  play({at(p.x, p.y), at(p.x, p.y)});
  EXPECT_STREQ(editor.vx->label, ("x " + std::to_string(editor.top->camera.x + 400)).c_str());

  choose("POLY");
  choose("WALL");
  choose("GRID");  // off: the wall ends where the mouse took it
  const Spot s = topview(0, 0);
  play({at(s.x, s.y, LEFT), at(s.x, s.y, LEFT), at(s.x, s.y, LEFT, {}, "", 10, 0),
        at(s.x, s.y, LEFT), at(s.x, s.y)});
  const Poly *wall = room->polystail;
  ASSERT_EQ(wall->count, 4);
  EXPECT_EQ(wall->points[1]->x - wall->points[0]->x, 400) << "10 mickeys at the scale 40";
}

TEST_F(Navigate, KeysZoomTheViewUnderThePointerOrBothAboutTheirCentres) {
  const Point centre = editor.top->camera;
  tap(key::equals, topview(30, 30));
  EXPECT_EQ(editor.top->scale, 10);
  EXPECT_EQ(editor.front->scale, 20) << "only the view under the pointer";
  EXPECT_EQ(editor.top->camera.x, centre.x) << "about the view's centre";
  EXPECT_EQ(editor.top->camera.z, centre.z);
  tap(key::minuspad, topview(30, 30));
  tap(key::minus, topview(30, 30));
  EXPECT_EQ(editor.top->scale, 40);
  tap(key::pluspad);  // the pointer over no view: both
  EXPECT_EQ(editor.top->scale, 20);
  EXPECT_EQ(editor.front->scale, 10);
  // Held, a key zooms once.
  play({at(636, 470, 0, {key::minus}), at(636, 470, 0, {key::minus}),
        at(636, 470, 0, {key::minus})});
  EXPECT_EQ(editor.top->scale, 40);
  EXPECT_EQ(editor.front->scale, 20);
}

// Home: every corner of the world inside both wire views, at the smallest
// scale that holds them; End: the current sector in the middle.
TEST_F(Navigate, HomeShowsTheWholeWorldAndEndCentresTheCurrentSector) {
  // A far room stretches the world to x 60000.
  Sector *far = rendertest::newsector(model.curworld, "far");
  rendertest::bounds(far, rendertest::Box{58000, -1000, -1000, 60000, 1000, 1000});
  tap(key::home);
  // From x -1000 to 60000: 61000 units across 192 pixels need the scale 320.
  EXPECT_EQ(editor.top->scale, 320);
  EXPECT_EQ(editor.top->camera.x, -1000 + 61000 / 2);
  EXPECT_EQ(editor.top->camera.z, 0);
  EXPECT_EQ(editor.front->scale, 320);
  EXPECT_EQ(editor.front->camera.y, 0);

  model.cursector = annex;
  const int32_t z = editor.front->camera.z;
  tap(key::end);
  EXPECT_EQ(editor.top->camera.x, 2000) << "the annex spans x 1000 to 3000";
  EXPECT_EQ(editor.top->camera.z, 0);
  EXPECT_EQ(editor.front->camera.x, 2000);
  EXPECT_EQ(editor.top->scale, 320) << "centring keeps the scale";
  EXPECT_EQ(editor.front->camera.z, z) << "the axis a view does not show stays";
}

// The middle button drags the world in any mode and draws nothing.
TEST_F(Navigate, TheMiddleButtonPansAWireViewInEveryMode) {
  choose("POLY");
  const Point before = editor.top->camera;
  const Spot s = topview(5, 5);
  const int walls = [this] {
    int n = 0;
    for (const Poly *p = room->polys; p; p = p->next) n++;
    return n;
  }();
  play({at(s.x, s.y), at(s.x, s.y, MIDDLE), at(s.x, s.y, MIDDLE, {}, "", 3, -2),
        at(s.x, s.y, MIDDLE, {}, "", 1, 0), at(s.x, s.y)});
  EXPECT_EQ(editor.top->camera.x, before.x - 4 * 20);
  EXPECT_EQ(editor.top->camera.z, before.z - 2 * 20) << "motion up moves the world up (-z)";
  int after = 0;
  for (const Poly *p = room->polys; p; p = p->next) after++;
  EXPECT_EQ(after, walls) << "the middle button draws nothing";

  const Point fbefore = editor.front->camera;
  const Spot f = frontview(0, 0);
  play({at(f.x, f.y), at(f.x, f.y, MIDDLE), at(f.x, f.y, MIDDLE, {}, "", -2, 3), at(f.x, f.y)});
  EXPECT_EQ(editor.front->camera.x, fbefore.x + 2 * 20);
  EXPECT_EQ(editor.front->camera.y, fbefore.y - 3 * 20);
}

// Zoomed in to a unit a pixel, a wall far longer than the 16-bit line drawing
// reaches still crosses the view as one straight line, and a poly wholly
// outside it leaves no pixel.
TEST_F(Navigate, FarCornersAreCutToTheViewBeforeTheyAreDrawn) {
  Sector *s = rendertest::newsector(model.curworld, "long");  // now the current sector
  // Far from the two rooms, which then lie wholly outside the view.
  constexpr int Z = 500000;
  Poly *wall = createpoly4("poly", rendertest::at(-90000, 0, Z), rendertest::at(90000, 0, Z),
                           rendertest::at(90000, -100, Z), rendertest::at(-90000, -100, Z), 1, 1);
  addpoly(s, wall);
  editor.top->camera = rendertest::at(0, -400, Z);
  editor.top->scale = 1;
  dirtyall();
  play({at(636, 470)});
  const Window *v = editor.top;
  const int cy = v->height / 2;
  int onrow = 0, elsewhere = 0;
  for (int y = 0; y < v->height; y++)
    for (int x = 1; x < v->width - 1; x++) {
      const uint8_t p = v->pixels[y * v->width + x];
      if (p == 0 || p == 128) continue;  // 128: the axis letters
      (y == cy ? onrow : elsewhere)++;
    }
  EXPECT_GE(onrow, v->width - 4) << "the wall crosses the view along its z";
  EXPECT_LE(elsewhere, 4) << "and nothing else is drawn";
}

}  // namespace

namespace {

struct GridCase {
  int key, units;
};

// [ and ] step the grid through 25 ... 800, stopping at both ends; snapping,
// the status line and the dots follow.
TEST_F(Navigate, TheGridKeysStepTheGridSize) {
  EXPECT_EQ(editor.gridunits, 200);
  const GridCase cases[] = {{key::closebrace, 400}, {key::closebrace, 800}, {key::closebrace, 800},
                            {key::openbrace, 400},  {key::openbrace, 200},  {key::openbrace, 100},
                            {key::openbrace, 50},   {key::openbrace, 25},   {key::openbrace, 25},
                            {key::closebrace, 50}};
  for (const GridCase &c : cases) {
    tap(c.key);
    EXPECT_EQ(editor.gridunits, c.units);
    EXPECT_NE(std::string(navigationstatus()).find("grid " + std::to_string(c.units) + " "),
              std::string::npos)
        << navigationstatus();
  }
  EXPECT_EQ(snap(-130), -100) << "snapped to 50 towards 0";
  EXPECT_EQ(snap(175), 150);
  tap(key::closebrace), tap(key::closebrace), tap(key::closebrace), tap(key::closebrace);
  EXPECT_EQ(editor.gridunits, 800);
  EXPECT_EQ(snap(1700), 1600);
  EXPECT_EQ(snap(-799), 0);
  EXPECT_EQ(editor.gridsize, 10) << "the pixel grid of the first scale stays";
}

struct DotCase {
  int units, scale, spacing;  // spacing 0: no dots
  bool grid;
};

// Far from the rooms the top view shows only the dots: on the multiples of
// the grid size, where they lie at least 8 pixels apart and GRID is on.
TEST_F(Navigate, WireViewsDrawGridDotsAtLeastEightPixelsApart) {
  const uint8_t dot = tables.shadetable[250 * 128 + 32];
  ASSERT_NE(dot, 0);
  const DotCase cases[] = {{200, 20, 10, true}, {800, 20, 40, true}, {100, 20, 0, true},
                           {200, 10, 20, true}, {25, 1, 25, true},   {200, 20, 0, false},
                           {400, 40, 10, true}, {400, 80, 0, true}};
  for (const DotCase &c : cases) {
    editor.gridunits = c.units;
    editor.grid->on = c.grid;
    Window *v = editor.top;
    v->scale = c.scale;
    v->camera = rendertest::at(1000000, -400, 1000000);
    dirtyall();
    play({at(636, 470)});
    const int cx = v->width / 2, cy = v->height / 2;
    int dots = 0, misplaced = 0;
    for (int y = 0; y < v->height; y++)
      for (int x = 0; x < v->width; x++) {
        if (v->pixels[y * v->width + x] != dot) continue;
        dots++;
        if (!c.spacing || (x - cx) % c.spacing != 0 || (y - cy) % c.spacing != 0) misplaced++;
      }
    auto row = [&c](int centre, int size) {
      return c.spacing ? centre / c.spacing + (size - 1 - centre) / c.spacing + 1 : 0;
    };
    const int expected = row(cx, v->width) * row(cy, v->height);
    EXPECT_EQ(misplaced, 0) << c.units << " at " << c.scale;
    if (c.spacing) {  // the axis letters cover a few
      EXPECT_GE(dots, expected - 6) << c.units << " at " << c.scale;
    }
    EXPECT_LE(dots, expected) << c.units << " at " << c.scale;
  }
}

}  // namespace

namespace {

// Thirty rooms in a row along x, "room 0" to "room 29", each 1000 units wide.
struct ManyRooms : EditorTest {
  std::vector<Sector *> rooms;
  void SetUp() override {
    EditorTest::SetUp();
    World *w = rendertest::newworld();
    for (int i = 0; i < 30; i++) {
      const std::string name = "room " + std::to_string(i);
      Sector *s = rendertest::newsector(w, name.c_str());
      const rendertest::Box box{i * 1000, -1000, -500, i * 1000 + 1000, 1000, 500};
      rendertest::bounds(s, box);
      rooms.push_back(s);
    }
    model.cursector = rooms[0];
    model.viewpoint = rendertest::at(500, -400, 0);
    start();
  }
  void wheelat(Spot s, int clicks) {
    InputFrame turn = at(s.x, s.y);
    turn.wheel = clicks;
    play({at(s.x, s.y), turn});
  }
  void tap(int k) { play({at(636, 470), at(636, 470, 0, {k})}); }
  void click(Spot s) { play({at(s.x, s.y), at(s.x, s.y, LEFT), at(s.x, s.y)}); }
  std::string shownfirst() const {
    return textnum(editor.seclist->lines, editor.seclist->first)->text;
  }
};

struct ScrollCase {
  int clicks, key, first;  // key 0: the wheel's clicks over the list
};

// The wheel scrolls three lines a click, the Page keys ten; the list stops at
// its ends, and a click picks the line under the pointer of the scrolled list.
TEST_F(ManyRooms, TheSectorListScrollsWithTheWheelAndThePageKeys) {
  const ScrollCase cases[] = {{-1, 0, 3},         {-2, 0, 9},        {0, key::pgdn, 19},
                              {0, key::pgdn, 20}, {-5, 0, 20},       {1, 0, 17},
                              {0, key::pgup, 7},  {0, key::pgup, 0}, {3, 0, 0}};
  for (const ScrollCase &c : cases) {
    if (c.key) tap(c.key);
    else wheelat(body("Sectors"), c.clicks);
    EXPECT_EQ(editor.seclist->first, c.first) << c.clicks << " clicks, key " << c.key;
  }
  play({at(636, 470), at(636, 470, 0, {key::lcontrol, key::pgdn})});
  ASSERT_EQ(editor.seclist->first, 20) << "Ctrl+Page Down: the end of the list";
  play({at(636, 470), at(636, 470, 0, {key::rcontrol, key::pgup})});
  ASSERT_EQ(editor.seclist->first, 0) << "Ctrl+Page Up: its start";
  play({at(636, 470), at(636, 470, 0, {key::pgdn}), at(636, 470), at(636, 470, 0, {key::pgdn}),
        at(636, 470), at(636, 470, 0, {key::pgdn})});
  ASSERT_EQ(editor.seclist->first, 20);
  click(sectorline(9));
  EXPECT_EQ(model.cursector, rooms[29]) << "the last line shown is the last room";
  click(sectorline(0));
  EXPECT_EQ(model.cursector, rooms[20]);
  // The lines shown are drawn from the top of the list: the first one's text.
  EXPECT_EQ(shownfirst(), "room 20");
  const Window *w = editor.sectors;
  int marked = 0;
  for (int y = 0; y < 9; y++)
    for (int x = 2; x < 60; x++) marked += w->pixels[y * w->width + x] == MARKCOLOUR;
  EXPECT_GT(marked, 0) << "the current sector's line, now at the top, in the mark colour";
}

// A sector made current some other way is scrolled into view.
TEST_F(ManyRooms, TheListScrollsToTheCurrentSector) {
  model.cursector = rooms[25];
  play({at(636, 470)});
  EXPECT_LE(editor.seclist->first, 25);
  EXPECT_GT(editor.seclist->first + 10, 25);
  model.cursector = rooms[2];
  play({at(636, 470)});
  EXPECT_EQ(editor.seclist->first, 2);
}

struct FindCase {
  const char *typed;
  int room;  // -1: the sector current before
};

// Each key typed after / makes the sector found current; Enter keeps it and
// centres the wire views on it, Escape goes back.
TEST_F(ManyRooms, FindAsYouTypePicksTheRoomByItsName) {
  // A name that holds "room 5" before the one that starts with it.
  std::snprintf(rooms[3]->name, sizeof rooms[3]->name, "storeroom 5");
  const FindCase cases[] = {{"room 5\r", 5},   {"oreroom\r", 3},     {"room 2\r", 2},
                            {"ROOM 17\r", 17}, {"m 29\r", 29},       {"room 1\x1b", -1},
                            {"zzz\r", -1},     {"room 12\b\b5\r", 5}};
  for (const FindCase &c : cases) {
    Sector *before = model.cursector;
    play({at(636, 470), at(636, 470, 0, {key::slash}), at(636, 470, 0, {}, c.typed), at(636, 470),
          at(636, 470)});
    EXPECT_EQ(model.cursector, c.room < 0 ? before : rooms[size_t(c.room)]) << c.typed;
    EXPECT_EQ(windows.capture, 0) << c.typed;
  }
  EXPECT_EQ(editor.top->camera.x, 5 * 1000 + 500) << "the top view centred on room 5";
  EXPECT_EQ(editor.front->camera.x, 5 * 1000 + 500);
}

// Every frame shown while typing holds the notice as it stands then, and
// nothing of the notices before it (each turn starts from a cleared frame).
TEST_F(ManyRooms, TheFindNoticeIsDrawnAfreshEveryFrame) {
  std::vector<std::string> wrong;
  platform::headless::onpresent([&wrong](int n) {
    if (n > 5000) throw Runaway{};
    const std::string notice = editor.notice;
    const std::string first = notice.substr(0, notice.find('\n'));
    if (first.rfind("find: ", 0) != 0) return;
    // A glyph is drawn only when its cell lies wholly inside: one row more.
    std::vector<uint8_t> clean(size_t(frameview.framewidth) * 9, 0);
    const platform::FrameBuffer into{clean.data(), int32_t(frameview.framewidth),
                                     int32_t(frameview.framewidth), 9};
    drawtextrows(into, 0, 0, 251, first.c_str(), 0, 7);
    for (uint32_t y = 0; y < 8; y++)
      if (std::memcmp(video.frame + frameview.rowoffset[400 + y], &clean[y * frameview.framewidth],
                      frameview.framewidth) != 0) {
        wrong.push_back(first);
        return;
      }
  });
  play({at(636, 470), at(636, 470, 0, {key::slash}), at(636, 470, 0, {}, "room 17"), at(636, 470),
        at(636, 470, 0, {}, "\x1b"), at(636, 470)});
  platform::headless::onpresent(nullptr);
  EXPECT_TRUE(wrong.empty()) << wrong.size() << " frames, the first with \"" << wrong.front()
                             << "\" over what was there";
}

// The room shown while typing is current at once, before Enter.
TEST_F(ManyRooms, TheRoomFoundIsCurrentWhileTyping) {
  std::vector<Sector *> seen;
  platform::headless::onpresent([&seen](int n) {
    seen.push_back(model.cursector);
    if (n > 5000) throw Runaway{};
  });
  play({at(636, 470), at(636, 470, 0, {key::slash}), at(636, 470, 0, {}, "room 7"), at(636, 470),
        at(636, 470, 0, {}, "\x1b"), at(636, 470)});
  EXPECT_NE(std::find(seen.begin(), seen.end(), rooms[7]), seen.end());
  EXPECT_EQ(model.cursector, rooms[0]) << "Escape went back";
}

// In MOVE mode a click in the top view that does not move it picks the sector
// under the pointer; a drag only pans.
TEST_F(ManyRooms, AClickInTheTopViewPicksTheSectorThere) {
  // The top view's centre is x 500; 20 units a pixel: 50 pixels per room.
  const Spot centre = {editor.top->x + editor.top->width / 2,
                       editor.top->y + editor.top->height / 2};
  click({centre.x + 75, centre.y});  // x 2000: on the wall between rooms 1 and 2, the first wins
  EXPECT_TRUE(model.cursector == rooms[1] || model.cursector == rooms[2]) << model.cursector->name;
  click({centre.x + 60, centre.y + 5});  // x 1700
  EXPECT_EQ(model.cursector, rooms[1]);
  click({centre.x - 10, centre.y});  // x 300
  EXPECT_EQ(model.cursector, rooms[0]);
  click({centre.x, centre.y + 40});  // z -800: outside every room
  EXPECT_EQ(model.cursector, rooms[0]) << "no sector there: the current one stays";
  play({at(centre.x + 60, centre.y), at(centre.x + 60, centre.y, LEFT),
        at(centre.x + 60, centre.y, LEFT, {}, "", 4, 0), at(centre.x + 60, centre.y)});
  EXPECT_EQ(model.cursector, rooms[0]) << "a drag pans and picks nothing";
}

// C: the sector the textured view's camera stands in becomes current.
TEST_F(ManyRooms, CMakesTheCamerasSectorCurrent) {
  model.cursector = rooms[9];
  tap(key::c);
  EXPECT_EQ(model.cursector, rooms[0]);
  editor.textured->camera = rendertest::at(12500, 0, 0);
  tap(key::c);
  EXPECT_EQ(model.cursector, rooms[12]);
  editor.textured->camera = rendertest::at(12500, 0, 90000);
  tap(key::c);
  EXPECT_EQ(model.cursector, rooms[12]) << "outside every sector nothing changes";
  EXPECT_STREQ(editor.notice, "The textured view's camera stands in no sector");
}

}  // namespace

namespace {

// Rooms that overlap in the top view: a closet inside a hall, and a wedge (a
// triangle of walls) whose box reaches into a square room beside it.
struct OverlappingRooms : EditorTest {
  Sector *hall = nullptr, *closet = nullptr, *wedge = nullptr, *square = nullptr;
  void SetUp() override {
    EditorTest::SetUp();
    World *w = rendertest::newworld();
    hall = rendertest::newsector(w, "hall");
    rendertest::bounds(hall, rendertest::Box{-8000, -1000, -8000, -2000, 1000, -2000});
    closet = rendertest::newsector(w, "closet");
    rendertest::bounds(closet, rendertest::Box{-6000, -1000, -6000, -5000, 1000, -5000});
    wedge = rendertest::newsector(w, "wedge");
    using rendertest::at;
    const Point inside = at(1000, 0, 1000);
    auto wall = [&](int x0, int z0, int x1, int z1) {
      rendertest::face(wedge, "sectorboundary", 1, 0, at(x0, -1000, z0), at(x1, -1000, z1),
                       at(x1, 1000, z1), at(x0, 1000, z0), inside);
    };
    wall(0, 0, 4000, 0), wall(4000, 0, 0, 4000), wall(0, 4000, 0, 0);
    square = rendertest::newsector(w, "square");
    rendertest::bounds(square, rendertest::Box{2500, -1000, 2500, 7000, 1000, 7000});
    model.cursector = hall;
    model.viewpoint = rendertest::at(0, -400, 0);
    start();
  }
  Sector *at(int x, int z) {
    // The top view at 80 units a pixel, centred on (0, 0).
    editor.top->scale = 80;
    editor.top->camera = rendertest::at(0, -400, 0);
    return sectorattopview(editor.top, editor.top->x + editor.top->width / 2 + x / 80,
                           editor.top->y + editor.top->height / 2 - z / 80);
  }
};

TEST_F(OverlappingRooms, AClickPicksTheInnermostRoomThatHoldsThePoint) {
  EXPECT_EQ(at(-5600, -5600), closet) << "the closet inside the hall";
  EXPECT_EQ(at(-3000, -3000), hall);
  EXPECT_EQ(at(800, 800), wedge);
  EXPECT_EQ(at(3200, 3200), square) << "in the wedge's box but beyond its slanting wall";
  EXPECT_EQ(at(1600, 3600), wedge)
      << "beyond the slanting wall, in no other room: the box holds it";
  EXPECT_EQ(at(-9600, 0), nullptr);
}

}  // namespace
