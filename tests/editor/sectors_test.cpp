// Sectors as a whole, driven by scripted input: moved by the arrow keys and
// by Alt with a drag, copied and pasted, deleted after a confirmation.
#include <cstring>
#include <fstream>
#include <sstream>

#include "core/planes.h"
#include "editor/keys.h"
#include "editor/sectors.h"
#include "editorharness.h"
#include "render/render.h"

namespace {

using namespace editortest;
namespace key = platform::key;

struct SectorsTest : EditorTest {
  Poly *door = nullptr;  // a portal in the annex back into the room
  void SetUp() override {
    EditorTest::SetUp();
    tworooms();
    door = annex->polys;
    door->type = POLY_PORTAL;
    door->portal = room;
    std::snprintf(door->name, sizeof door->name, "room");
    start();
    Light &l = model.lights[model.lightcount++];
    l.x = 2000, l.y = 0, l.z = 0, l.distance = 1500, l.intensity = 23;  // in the annex
    play({at(636, 470)});
  }
  void tap(std::vector<int> keys, Spot s = {636, 470}) {
    play({at(s.x, s.y), at(s.x, s.y, 0, keys), at(s.x, s.y)});
  }
  static std::string written() {
    writeworld("probe.txt", rendertest::at(1, 2, 3));
    std::ifstream in("probe.txt");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  static std::vector<std::string> lines() {
    std::vector<std::string> v;
    for (const TextLine *l = editor.seclist->lines; l; l = l->next) v.push_back(l->text);
    return v;
  }
  struct Extent {
    int x0 = 1 << 30, x1 = -(1 << 30), y0 = 1 << 30, y1 = -(1 << 30), z0 = 1 << 30, z1 = -(1 << 30);
  };
  static Extent extent(const Sector *s) {
    Extent e;
    for (const Poly *list : {s->polys, s->bounds})
      for (const Poly *p = list; p; p = p->next)
        for (int i = 0; i < p->count; i++) {
          const Point &q = *p->points[i];
          e.x0 = std::min(e.x0, q.x), e.x1 = std::max(e.x1, q.x);
          e.y0 = std::min(e.y0, q.y), e.y1 = std::max(e.y1, q.y);
          e.z0 = std::min(e.z0, q.z), e.z1 = std::max(e.z1, q.z);
        }
    return e;
  }
  static void expectplanesright(const Sector *s) {
    for (const Poly *list : {s->polys, s->bounds})
      for (const Poly *p = list; p; p = p->next) {
        Poly copy;
        copy.count = p->count;
        copy.points = p->points;
        makeplane(&copy);
        copy.points = nullptr;
        EXPECT_NEAR(copy.a, p->a, 1e-9) << s->name;
        EXPECT_NEAR(copy.b, p->b, 1e-9) << s->name;
        EXPECT_NEAR(copy.d, p->d, 1e-6) << s->name;
      }
  }
  static Spot frontbody() { return {editor.front->x + 100, editor.front->y + 100}; }
};

struct MoveCase {
  int key;
  bool front;  // the pointer over the front view
  int dx, dy, dz;
};

// An arrow key moves the current sector one grid step: in x and z, or over
// the front view in x and y; its lights go with it, the other room stays.
TEST_F(SectorsTest, TheArrowKeysMoveTheCurrentSectorOneGridStep) {
  model.cursector = annex;
  const std::string before = written();
  const MoveCase cases[] = {{key::right, false, 200, 0, 0}, {key::left, false, -200, 0, 0},
                            {key::up, false, 0, 0, 200},    {key::down, false, 0, 0, -200},
                            {key::up, true, 0, -200, 0},    {key::down, true, 0, 200, 0},
                            {key::right, true, 200, 0, 0}};
  for (const MoveCase &c : cases) {
    const Extent a = extent(annex), r = extent(room);
    const Light l = model.lights[0];
    tap({c.key}, c.front ? frontbody() : Spot{636, 470});
    const Extent b = extent(annex);
    EXPECT_EQ(b.x0 - a.x0, c.dx) << c.key << (c.front ? " front" : "");
    EXPECT_EQ(b.y0 - a.y0, c.dy) << c.key;
    EXPECT_EQ(b.z1 - a.z1, c.dz) << c.key;
    EXPECT_EQ(model.lights[0].x - l.x, c.dx) << "the annex's light goes with it";
    EXPECT_EQ(model.lights[0].z - l.z, c.dz);
    EXPECT_EQ(extent(room).x0, r.x0) << "the room stays";
    expectplanesright(annex);
  }
  editor.gridunits = 50;
  tap({key::right});
  EXPECT_EQ(extent(annex).x0, 1000 + 200 + 50) << "the step is the grid's";
  // Each press is one step to undo.
  for (int i = 0; i < 8; i++) tap({key::lcontrol, key::z});
  model.cursector = model.curworld->sectors->next;  // the writer puts the lights in it
  EXPECT_EQ(written(), before);
}

// Alt and a drag in the top view: the sector follows in whole grid steps.
TEST_F(SectorsTest, AltAndADragMoveTheCurrentSector) {
  model.cursector = annex;
  const Spot s = {editor.top->x + 150, editor.top->y + 100};
  const Extent a = extent(annex);
  play({at(s.x, s.y), at(s.x, s.y, LEFT, {key::alt}), at(s.x, s.y, LEFT, {key::alt}),
        at(s.x, s.y, LEFT, {key::alt}, "", 13, 0), at(s.x, s.y, LEFT, {key::alt}, "", 0, -25),
        at(s.x, s.y), at(s.x, s.y)});
  const Extent b = extent(annex);
  EXPECT_EQ(b.x0 - a.x0, 200) << "260 units: one step of 200";
  EXPECT_EQ(b.z0 - a.z0, 400) << "500 units up the view: two steps";
  EXPECT_EQ(extent(room).x0, -1000);
  EXPECT_EQ(annex->polys->count, 4) << "nothing drawn: the box mode did not see the drag";
  int polys = 0;
  for (const Poly *p = annex->polys; p; p = p->next) polys++;
  EXPECT_EQ(polys, 6);
  // Ctrl does the same, for desktops that move windows with Alt and a drag.
  play({at(s.x, s.y), at(s.x, s.y, LEFT, {key::lcontrol}), at(s.x, s.y, LEFT, {key::lcontrol}),
        at(s.x, s.y, LEFT, {key::lcontrol}, "", -10, 0), at(s.x, s.y), at(s.x, s.y)});
  EXPECT_EQ(extent(annex).x0, a.x0) << "200 units back";
}

// Ctrl+C and Ctrl+V: a copy one grid step off, with a name of its own, made
// current and listed; its portal leads into the room, also after an undo has
// rebuilt every sector.
TEST_F(SectorsTest, CopyAndPasteMakeANewSectorOneGridStepOff) {
  model.cursector = annex;
  tap({key::lcontrol, key::c});
  tap({key::lcontrol, key::v});
  ASSERT_EQ(lines(), (std::vector<std::string>{"room", "annex", "annex 2"}));
  Sector *copy = model.cursector;
  EXPECT_STREQ(copy->name, "annex 2");
  const Extent a = extent(annex), c = extent(copy);
  EXPECT_EQ(c.x0 - a.x0, 200);
  EXPECT_EQ(c.z0 - a.z0, 200);
  EXPECT_EQ(c.y0, a.y0);
  EXPECT_EQ(copy->polys->type, POLY_PORTAL);
  EXPECT_EQ(copy->polys->portal, room) << "the copy's portal leads where the annex's does";
  EXPECT_EQ(model.lightcount, 1) << "lights are not copied";
  expectplanesright(copy);
  tap({key::lcontrol, key::z});
  EXPECT_EQ(lines(), (std::vector<std::string>{"room", "annex"}));
  tap({key::lcontrol, key::v});
  tap({key::lcontrol, key::v});
  EXPECT_EQ(lines(), (std::vector<std::string>{"room", "annex", "annex 2", "annex 3"}));
  Sector *rebuiltroom = model.curworld->sectors;
  EXPECT_EQ(model.cursector->polys->portal, rebuiltroom);
  EXPECT_STREQ(model.cursector->polys->name, "room");
}

TEST_F(SectorsTest, AUniqueNameIsCutToFitTheNameField) {
  std::snprintf(annex->name, sizeof annex->name, "%s", "a nineteen char nam");
  ASSERT_EQ(std::strlen(annex->name), 19u);
  EXPECT_EQ(uniquesectorname("a nineteen char nam"), "a nineteen char n 2");
  EXPECT_EQ(uniquesectorname("free"), "free");
  EXPECT_EQ(uniquesectorname("room"), "room 2");
}

// Ctrl+Delete asks first: any key but Y keeps the sector; Y deletes it, and
// the portal into it becomes a wall so the world still loads.
TEST_F(SectorsTest, CtrlDeleteDeletesTheSectorAfterY) {
  model.cursector = room;
  const std::string before = written();
  play({at(636, 470), at(636, 470, 0, {key::lcontrol, key::del}), at(636, 470),
        at(636, 470, 0, {key::n}), at(636, 470), at(636, 470)});
  EXPECT_EQ(written(), before) << "N kept it";
  EXPECT_NE(std::string(editor.notice).find("kept"), std::string::npos) << editor.notice;
  play({at(636, 470), at(636, 470, 0, {key::lcontrol, key::del}), at(636, 470),
        at(636, 470, 0, {key::escape}), at(636, 470), at(636, 470)});
  EXPECT_EQ(written(), before) << "Escape kept it, and did not end the editor";
  play({at(636, 470), at(636, 470, 0, {key::rcontrol, key::del}), at(636, 470),
        at(636, 470, 0, {key::y}), at(636, 470), at(636, 470)});
  EXPECT_EQ(lines(), (std::vector<std::string>{"annex"}));
  EXPECT_EQ(model.curworld->sectors, annex);
  EXPECT_EQ(model.curworld->sectorstail, annex);
  EXPECT_EQ(model.cursector, annex);
  EXPECT_EQ(door->type, POLY_WALL) << "the portal into the deleted room";
  EXPECT_EQ(door->portal, nullptr);
  EXPECT_EQ(room->polys != nullptr, true) << "the aimed-at polys were not freed under the editor";
  tap({key::lcontrol, key::z});
  EXPECT_EQ(written(), before) << "one undo brings it back";
}

}  // namespace
