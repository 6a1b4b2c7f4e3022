/*
 * Checks the builders that make polys: their corners, texel coordinates, planes and the list they
 * end up in. createpoly4 returns a poly that the test frees itself, makevwall and makebox add
 * theirs to the current sector or object, and makepoly starts a poly that addpoint then fills
 * through the shared construction state. The fixture supplies an empty world with one sector,
 * which the adding builders need as their target.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/construct.h"
#include "core/planes.h"
#include "core/world.h"
#include "support/expectexit.h"
#include "support/reset.h"

namespace {

class Construct : public testing::Test {
 protected:
  void SetUp() override {
    resetengine();
    World *w = startsectorout("w");
    addworld(w);
    addsector(w, startserctor("s"));
  }
  void TearDown() override { resetengine(); }
};

Point at(int x, int y, int z) {
  Point p;
  p.x = x, p.y = y, p.z = z;
  return p;
}

// The corner order decides the side the normal points to, here -1 on z. Texture 300 is stored as
// 44.
TEST_F(Construct, Createpoly4GivesCornerTexelsAndPlane) {
  Poly *p = createpoly4("q", at(0, 0, 0), at(800, 0, 0), at(800, 800, 0), at(0, 800, 0), 1, 300);
  const double u[] = {0, 127, 127, 0}, v[] = {0, 0, 127, 127};
  for (int i = 0; i < 4; i++) {
    EXPECT_EQ(p->points[i]->u, u[i]) << i;
    EXPECT_EQ(p->points[i]->v, v[i]) << i;
    EXPECT_EQ(p->points[i]->light, 63);
  }
  EXPECT_EQ(p->a, 0);
  EXPECT_EQ(p->b, 0);
  EXPECT_EQ(p->c, -1);
  EXPECT_EQ(p->d, 0);
  EXPECT_EQ(p->texture, 300 & 255) << "texture is taken as a byte";
  EXPECT_EQ(p->texsize, 100);
  EXPECT_EQ(p->gridu, 16);
  EXPECT_EQ(p->surflevel, 4);
  EXPECT_EQ(p->store.cleanseen, -1);
  freepoly(p);
}

// Four equal corners span no plane, so all four plane values must be 0. The far texels fit 128 per
// 800 units less one: 127 for a side of 800, -1 for a side of 0.
TEST_F(Construct, Createpoly4OnOnePointHasNoNormal) {
  const Point m = at(5, 6, 7);
  Poly *p = createpoly4("marker", m, m, m, m, POLY_OBJECT_MARKER, 1);
  EXPECT_EQ(p->a, 0);
  EXPECT_EQ(p->b, 0);
  EXPECT_EQ(p->c, 0);
  EXPECT_EQ(p->d, 0);
  const double u[] = {0, -1, -1, 0}, v[] = {0, 0, -1, -1};
  for (int i = 0; i < 4; i++) {
    EXPECT_EQ(p->points[i]->u, u[i]);
    EXPECT_EQ(p->points[i]->v, v[i]);
  }
  freepoly(p);
}

// The x value 1 becomes 800, while the height -800 is taken as it is.
TEST_F(Construct, MakevwallCountsXAndZInWallUnits) {
  makevwall("wall", 0, 0, 1, 0, -800, 0, 1, 2);
  const Poly *p = model.cursector->polys;
  ASSERT_NE(p, nullptr);
  const int expected[4][3] = {{0, 0, 0}, {800, 0, 0}, {800, -800, 0}, {0, -800, 0}};
  for (int i = 0; i < 4; i++) {
    EXPECT_EQ(p->points[i]->x, expected[i][0]);
    EXPECT_EQ(p->points[i]->y, expected[i][1]);
    EXPECT_EQ(p->points[i]->z, expected[i][2]);
  }
}

// The product is taken modulo 2 to the 32nd, which gives -800 here. The expected value uses
// unsigned factors because signed overflow is undefined.
TEST_F(Construct, MakevwallWrapsHugeGridValuesInsteadOfOverflowing) {
  makevwall("far", 2147483647, 0, 1, 0, 0, 0, 1, 0);
  EXPECT_EQ(model.cursector->polys->points[0]->x, static_cast<int32_t>(2147483647u * 800u));
}

TEST_F(Construct, MakeboxMakesSixFacesInOrder) {
  makebox("b", 0, 0, 0, 10, 20, 30, 1, 0);
  // The face at y1, at y2, x1, x2, z1, z2; the corner order turns every
  // normal into the box.
  const double normals[6][3] = {{0, 1, 0},  {0, -1, 0}, {1, 0, 0},
                                {-1, 0, 0}, {0, 0, 1},  {0, 0, -1}};
  int i = 0;
  for (const Poly *p = model.cursector->polys; p; p = p->next, i++) {
    // Stops before a seventh face would index past normals; the count after the loop catches
    // missing faces.
    ASSERT_LT(i, 6);
    EXPECT_STREQ(p->name, "b");
    EXPECT_NEAR(p->a, normals[i][0], 1e-12) << i;
    EXPECT_NEAR(p->b, normals[i][1], 1e-12) << i;
    EXPECT_NEAR(p->c, normals[i][2], 1e-12) << i;
  }
  EXPECT_EQ(i, 6);
}

TEST_F(Construct, BuildersFillTheObjectInObjectMode) {
  Object *o = startobject("o");
  addobject(o);
  construction.objectmode = true;
  makebox("b", 0, 0, 0, 1, 1, 1, 1, 0);
  // The mode is global, so it is switched off before anything else is built.
  construction.objectmode = false;
  EXPECT_EQ(model.cursector->polys, nullptr);
  int n = 0;
  for (Poly *p = o->polys; p; p = p->next) n++;
  EXPECT_EQ(n, 6);
}

TEST_F(Construct, AddpointFillsThePolyCornerByCorner) {
  makepoly("p", 4, 1, 0);
  Poly *p = construction.curpoly;
  p->a = 7;  // a stale value: no plane is computed before the third corner
  addpoint(0, 0, 0);
  addpoint(800, 0, 0);
  EXPECT_EQ(p->a, 7);
  addpoint(800, 1000, 0);
  EXPECT_EQ(p->a, 0) << "plane at the third corner";
  EXPECT_EQ(p->c, -1);
  addpoint(0, 1000, 0);
  // Final mapping: 128 texels per 800 units across, mirrored, per 1000 down
  // (the frame leans a little because of the extra unit on x).
  for (int i = 0; i < 4; i++) {
    EXPECT_NEAR(std::fabs(p->points[i]->u), (i == 1 || i == 2) ? 128 : 0, 0.5) << i;
    EXPECT_NEAR(std::fabs(p->points[i]->v), (i >= 2) ? 128 : 0, 0.5) << i;
  }
  // The poly was made for four corners, so a fifth must end the run and not be stored.
  EXPECT_EQ(exitmessage([] { addpoint(1, 1, 1); }), "(addpoint) POLYGON OVERFLOW");
}

// The third corner is also the last one here, so plane and final mapping fall into the same call,
// and the mapping needs the plane.
TEST_F(Construct, TrianglePlaneComesRightBeforeItsMapping) {
  makepoly("t", 3, 1, 0);
  addpoint(0, 0, 0);
  addpoint(0, 0, 800);
  addpoint(0, 1000, 800);
  const Poly *p = construction.curpoly;
  EXPECT_NE(p->a, 0);
  EXPECT_NEAR(std::fabs(p->points[2]->v), 128, 0.5);
}

// The reference frame spans 128 texels per 800 units across and per 1000 down, so the corner at
// 1600, 2000 lands on 256, 256. It is mapped at once, although the poly still lacks three corners.
TEST_F(Construct, TextureReferenceMapsNewCornersUntilCompletion) {
  Poly *ref = createpoly4("ref", at(0, 0, 0), at(800, 0, 0), at(800, 1000, 0), at(0, 1000, 0),
                          POLY_TEXREF, 0);
  EXPECT_EQ(construction.texref, ref);
  makepoly("p", 4, 1, 0);
  addpoint(1600, 2000, 0);
  const Point *c = construction.curpoly->points[0];
  EXPECT_NEAR(c->u, 256, 1) << "whole texels from the reference frame";
  EXPECT_NEAR(c->v, 256, 1);
  EXPECT_EQ(c->u, std::trunc(c->u));
  // texref still points to this poly, so it is cleared right after.
  freepoly(ref);
  construction.texref = nullptr;
}

}  // namespace
