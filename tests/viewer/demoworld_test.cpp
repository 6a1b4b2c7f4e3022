// The demo worlds in data/ checked with the engine's own routines: the camera
// starts inside a sector, doorways link both ways with matching outlines,
// every sector is closed and its polys face inwards, and walking in any
// direction never takes the viewer out of the world.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "core/sight.h"
#include "platform/headless.h"
#include "platform/keys.h"
#include "support/expectexit.h"
#include "support/reset.h"
#include "world/loader.h"
#include "worldbuilder.h"

using namespace testworld;

namespace key = platform::key;

namespace {

const char *const DEMOWORLDS[] = {OSTREL_DATA "/world.txt", OSTREL_DATA "/bench-world.txt",
                                  OSTREL_DATA "/showcase/showcase.txt"};

void loadlikestartup(const char *file) {
  fresh();
  resetengine();
  model.viewpoint = at(0, -400, 0);
  loadworld(file);
  setportals();
  for (Sector *s = model.curworld->sectors; s; s = s->next)
    for (Poly *p = s->polys; p; p = p->next) makeplane(p);
}

double distancefrom(const Poly *p, double x, double y, double z) {
  return p->a * x + p->b * y + p->c * z - p->d;
}

bool portal(const Poly *p) { return p->type == POLY_PORTAL || p->type == POLY_SEETHROUGH_PORTAL; }

// The middle of a sector: the average of its boundary corners.
Point middle(const Sector *s) {
  double x = 0, y = 0, z = 0;
  int n = 0;
  for (const Poly *b = s->bounds; b; b = b->next)
    for (int i = 0; i < b->count; i++, n++) {
      x += b->points[i]->x;
      y += b->points[i]->y;
      z += b->points[i]->z;
    }
  return at(int(x / n), int(y / n), int(z / n));
}

std::set<std::tuple<int, int, int>> corners(const Poly *p) {
  std::set<std::tuple<int, int, int>> c;
  for (int i = 0; i < p->count; i++) c.insert({p->points[i]->x, p->points[i]->y, p->points[i]->z});
  return c;
}

struct DemoWorld : testing::TestWithParam<const char *> {
  void SetUp() override {
    platform::headless::reset();
    const std::string ending = exitmessage([] { loadlikestartup(GetParam()); });
    ASSERT_EQ(ending, "<no exit>") << GetParam();
  }
  void TearDown() override {
    platform::headless::reset();
    resetengine();
  }
};

TEST_P(DemoWorld, TheCameraStartsInsideASector) {
  EXPECT_NE(insector(model.viewpoint, model.curworld), nullptr);
}

TEST_P(DemoWorld, EveryDoorwayLeadsBackWithTheSameOutline) {
  int doorways = 0;
  for (Sector *s = model.curworld->sectors; s; s = s->next)
    for (const Poly *p = s->polys; p; p = p->next) {
      if (!portal(p)) continue;
      doorways++;
      ASSERT_NE(p->portal, nullptr) << s->name << " -> " << p->name;
      const Poly *back = nullptr;
      for (const Poly *q = p->portal->polys; q; q = q->next)
        if (portal(q) && q->portal == s && corners(q) == corners(p)) back = q;
      ASSERT_NE(back, nullptr) << s->name << " -> " << p->name << " has no way back";
      EXPECT_NEAR(back->a, -p->a, 1e-9) << s->name << " -> " << p->name;
      EXPECT_NEAR(back->b, -p->b, 1e-9) << s->name << " -> " << p->name;
      EXPECT_NEAR(back->c, -p->c, 1e-9) << s->name << " -> " << p->name;
    }
  EXPECT_GT(doorways, 0);
}

// A poly on the sector's boundary (walls, floors, ceilings, doorways) must face
// the inside; free-standing polys such as a two-sided screen may face either way.
bool onboundary(const Poly *p, const Sector *s) {
  for (const Poly *b = s->bounds; b; b = b->next) {
    bool all = true;
    for (int i = 0; i < p->count && all; i++)
      all = std::abs(distancefrom(b, p->points[i]->x, p->points[i]->y, p->points[i]->z)) < 0.5;
    if (all) return true;
  }
  return false;
}

// The hidden face of a solid thing standing on the floor (or against a wall or
// the ceiling): it faces out, back to back with a drawn poly of the sector that
// lies in the same plane and faces in.
bool restsagainstapoly(const Poly *p, const Sector *s, const Point &m) {
  for (const Poly *q = s->polys; q; q = q->next) {
    if (q == p || q->type == POLY_OBJECT_MARKER || distancefrom(q, m.x, m.y, m.z) <= 0) continue;
    bool all = true;
    for (int i = 0; i < p->count && all; i++)
      all = std::abs(distancefrom(q, p->points[i]->x, p->points[i]->y, p->points[i]->z)) < 0.5;
    if (all) return true;
  }
  return false;
}

TEST_P(DemoWorld, EveryPolyLiesInItsSectorAndTheOnesOnItsBoundaryFaceInwards) {
  for (Sector *s = model.curworld->sectors; s; s = s->next) {
    const Point m = middle(s);
    ASSERT_EQ(insector(m, model.curworld), s) << s->name << ": its middle is not inside it";
    for (const Poly *p = s->polys; p; p = p->next) {
      if (p->type == POLY_OBJECT_MARKER) continue;
      if (onboundary(p, s) && !restsagainstapoly(p, s, m)) {
        EXPECT_GT(distancefrom(p, m.x, m.y, m.z), 0) << s->name << ": " << p->name << " faces out";
      }
      for (int i = 0; i < p->count; i++)
        for (const Poly *b = s->bounds; b; b = b->next)
          EXPECT_GE(distancefrom(b, p->points[i]->x, p->points[i]->y, p->points[i]->z), -0.5)
              << s->name << ": " << p->name << " sticks out of the sector";
    }
  }
}

// From the middle of every sector, lines in every direction end on one of its
// polys: there is no hole to look (or walk) out through.
TEST_P(DemoWorld, EverySectorIsClosed) {
  for (Sector *s = model.curworld->sectors; s; s = s->next) {
    const Point m = middle(s);
    for (int yaw = 0; yaw < 2048; yaw += 64)
      for (int pitch = -512; pitch <= 512; pitch += 128) {
        const double a = yaw * 3.1415 / 1024, b = pitch * 3.1415 / 1024;
        const double far = 100000;
        const Point end =
            at(m.x + int(far * std::cos(b) * std::sin(a)), m.y - int(far * std::sin(b)),
               m.z + int(far * std::cos(b) * std::cos(a)));
        EXPECT_NE(hitpoly(m, end), nullptr)
            << s->name << ": a hole at yaw " << yaw << " pitch " << pitch;
      }
  }
}

// Up held for a long time in every direction, looking level, up and down:
// walls, floors, ceilings and mirrors hold the viewer; doorways let it through.
TEST_P(DemoWorld, WalkingNeverLeavesTheWorld) {
  // The camera and the middles of the first rooms (the rest of a generated
  // world repeats them).
  std::vector<Point> starts = {model.viewpoint};
  int rooms = 0;
  for (Sector *s = model.curworld->sectors; s && rooms < 8; s = s->next, rooms++)
    starts.push_back(middle(s));
  platform::headless::setkey(key::up, true);
  for (const Point &start : starts)
    for (int pitch : {0, 150, 1900})
      for (int yaw = 0; yaw < 2048; yaw += 128) {
        model.viewpoint = collision.lastviewpoint = start;
        model.yaw = int16_t(yaw);
        model.pitch = int16_t(pitch);
        render.viewsector = insector(model.viewpoint, model.curworld);
        for (int frame = 0; frame < 150; frame++) {
          movement();
          collision.lastviewpoint = model.viewpoint;
          render.viewsector = insector(model.viewpoint, model.curworld);
          ASSERT_NE(render.viewsector, nullptr)
              << "left the world from " << start.x << "," << start.y << "," << start.z << " at yaw "
              << yaw << " pitch " << pitch << ", frame " << frame << " at " << model.viewpoint.x
              << "," << model.viewpoint.y << "," << model.viewpoint.z;
        }
      }
}

INSTANTIATE_TEST_SUITE_P(Data, DemoWorld, testing::ValuesIn(DEMOWORLDS));

TEST(DemoWorldContents, TheDemoShowsEveryKindOfPoly) {
  loadlikestartup(OSTREL_DATA "/world.txt");
  std::set<int> types, textures;
  std::set<int> floors, ceilings;
  int sectors = 0;
  for (Sector *s = model.curworld->sectors; s; s = s->next, sectors++)
    for (const Poly *p = s->polys; p; p = p->next) {
      types.insert(p->type);
      if (p->type == POLY_WALL) textures.insert(p->texture);
      if (p->b < -0.99) floors.insert(p->points[0]->y);
      if (p->b > 0.99) ceilings.insert(p->points[0]->y);
    }
  EXPECT_GE(sectors, 6);
  for (int type : {1, 3, 11, 13, 14, 15}) EXPECT_TRUE(types.count(type)) << "type " << type;
  EXPECT_GE(textures.size(), 12u);
  EXPECT_GE(floors.size(), 3u);
  EXPECT_GE(ceilings.size(), 3u);
  EXPECT_NE(model.putobjects, nullptr);
  EXPECT_GE(model.lightcount, 2);
  resetengine();
}

}  // namespace
