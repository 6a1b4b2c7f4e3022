#include "editor/modes.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/construct.h"
#include "core/planes.h"
#include "core/statusexit.h"
#include "core/trig.h"
#include "editor/draw.h"
#include "editor/editor.h"
#include "editor/keys.h"
#include "editor/limits.h"
#include "editor/views.h"
#include "platform/input.h"
#include "video/video.h"
#include "viewer/viewer.h"
#include "world/lint.h"

namespace {

using Shape = std::vector<Poly *>;

// What the mouse and the modifier did since the last poll.
struct Motion {
  int32_t mx = 0, my = 0;
  bool left = false, right = false, shift = false;
};

Motion motion() {
  Motion m;
  m.mx = mouseinput.mickeyx;
  m.my = mouseinput.mickeyy;
  m.left = mouseinput.leftbutton != 0;
  m.right = mouseinput.rightbutton != 0;
  m.shift = platform::keydown(editorkeys::LSHIFT);
  return m;
}

int32_t texturebits() { return editor.texturenumber & 0xff; }

bool reversed() { return editor.sectorbound->on || editor.invert->on; }

// One turn of a drag: the view redrawn from scratch.
void showturn(Window *w) {
  fillwindow(w, 0);
  editorturn();
}

// Draws frames until the left button and the given keys are all up.
void waitforrelease(int key1, int key2 = -1) {
  dirtyall();
  while ((mouseinput.leftbutton || platform::keydown(key1) ||
          (key2 >= 0 && platform::keydown(key2))) &&
         staying())
    editorturn();
  dirtyall();
}

void removeshape(const Shape &shape) {
  for (Poly *p : shape) deletepoly(p);
}

void discard(const Shape &shape) {
  for (Poly *p : shape) discardpoly(p);
}

// A shape that would give its sector more corners than the world file holds
// is refused at once, while it is drawn, so the world stays writable.
bool refused(const Shape &shape) {
  if (writable(model.cursector)) return false;
  discard(shape);
  notice("Refused: sector \"%s\" would pass %d corners", model.cursector->name, MAXWRITEVERTICES);
  waitforrelease(editorkeys::D);
  return true;
}

bool samepoint(const Point &a, const Point &b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

// At the release: a shape whose every corner lies at one point makes nothing.
void keepunlesspoint(const Shape &shape) {
  const Point &first = *shape.front()->points[0];
  for (const Poly *p : shape)
    for (int i = 0; i < p->count; i++)
      if (!samepoint(*p->points[i], first)) return;
  discard(shape);
  notice("Nothing made: the shape has no size");
}

// KEY_D during a drag: the shape goes to the deleted polys and the drag ends.
bool cancelled(const Shape &shape) {
  if (!platform::keydown(editorkeys::D)) return false;
  removeshape(shape);
  waitforrelease(editorkeys::D);
  return true;
}

// The right button alone over a view only raises and redraws it.
void rightalone(Window *w) {
  bringtotop(w);
  while (mouseinput.rightbutton && staying()) {
    w->dirty = 1;
    showturn(w);
  }
}

bool bodypressed(const Window *w) { return w->inbody && w->leftdown; }

// Whether a shape's drag starts here: a left press in the view with a sector
// to draw into. The right button alone only raises and redraws the view.
bool startsdrag(Window *w) {
  if (!model.cursector) {
    if (bodypressed(w)) notice("Nothing drawn: no current sector (pick one in the sector list)");
    return false;
  }
  if (bodypressed(w)) return true;
  if (w->inbody && w->rightdown) rightalone(w);
  return false;
}

// The drag every mode shares: the view is raised, then while the left button
// is held each turn hands the mouse's motion to the mode's step and shows the
// frame, until the step ends the drag itself (it returns true; no frame is
// shown for that turn). Capture ends with the drag. Returns whether the step
// ended it.
template <typename Step>
bool drag(Window *w, Step step) {
  bringtotop(w);
  bool ended = false;
  while (mouseinput.leftbutton && !ended && staying()) {
    w->dirty = 1;
    ended = step(motion());
    if (!ended) showturn(w);
  }
  windows.capture = 0;
  return ended;
}

Point pressedpoint(const Window *w, int32_t px, int32_t py) { return snap(viewtoworld(w, px, py)); }

// The six polys of a box made at one point; returns its first.
Poly *addbox(const char *name, const Point &s, int32_t texture) {
  Sector *sector = model.cursector;
  const bool bound = std::strcmp(name, "sectorboundary") == 0;
  Poly *const tail = bound ? sector->boundstail : sector->polystail;
  makebox(name, s.x, s.y, s.z, s.x, s.y, s.z, 1, texture);
  return tail ? tail->next : (bound ? sector->bounds : sector->polys);
}

void addbox(Shape &shape, const char *name, const Point &s, int32_t texture) {
  Poly *p = addbox(name, s, texture);
  for (int i = 0; i < 6 && p; i++, p = p->next) shape.push_back(p);
}

Point midpoint(const Point &a, const Point &b) {
  Point m;
  m.x = a.x + (b.x - a.x) / 2;
  m.y = a.y + (b.y - a.y) / 2;
  m.z = a.z + (b.z - a.z) / 2;
  return m;
}

void setposition(Point &target, const Point &p) { target.x = p.x, target.y = p.y, target.z = p.z; }

// Box corners from the mouse, as the box and selection modes share them;
// false in the views that do not shape boxes.
bool moveboxcorners(const Window *w, const Motion &m, Point &p0, Point &p1) {
  const int32_t s = w->scale;
  if (w->kind == KIND_TOP) {
    if (m.right && m.shift) {
      p0.x += m.mx * s, p1.x += m.mx * s;
      p0.z -= m.my * s, p1.z -= m.my * s;
    } else if (m.right) {
      p0.y += m.mx * s;
      p1.y += m.mx * s + m.my * s;
    } else {
      p1.x += m.mx * s, p1.z -= m.my * s;
    }
    return true;
  }
  if (w->kind == KIND_FRONT) {
    if (m.right && m.shift) {
      p0.x += m.mx * s, p1.x += m.mx * s;
      p0.y += m.my * s, p1.y += m.my * s;
    } else if (m.right) {
      p0.z -= m.mx * s;
      p1.z -= m.mx * s + m.my * s;
    } else {
      p1.x += m.mx * s, p1.y += m.my * s;
    }
    return true;
  }
  return false;
}

// Reshapes every box of the shape (six polys each) to the snapped corners.
void reshapeboxes(const Shape &shape, const Point &p0, const Point &p1) {
  const Point q0 = snap(p0), q1 = snap(p1);
  for (size_t i = 0; i + 6 <= shape.size(); i += 6)
    reversed() ? reshapebox(shape[i], q1, q0) : reshapebox(shape[i], q0, q1);
  dirtyall();
  if (editor.sectorbound->on) setposition(findwindow("Textured view")->camera, midpoint(p0, p1));
}

void remakebounds() {
  for (Poly *p = model.cursector->bounds; p; p = p->next) makeplane(p);
}

// Wall working points: 0 start and 1 end at the bottom edge, 2 end and 3
// start at the top edge.
void walltop(Point (&p)[4], const Motion &m, int32_t s) {
  if (m.right && m.shift) {
    for (Point &q : p) q.x += m.mx * s, q.y += m.my * s;
  } else if (m.right) {
    p[2].y += m.my * s, p[3].y += m.my * s;
    for (Point &q : p) q.y += m.mx * s;
  } else if (m.shift) {
    for (Point &q : p) q.x += m.mx * s, q.z -= m.my * s;
  } else {
    for (Point *q : {&p[1], &p[2]}) q->x += m.mx * s, q->z -= m.my * s;
  }
}

// The front view (x across) and the side view (z across) draw the wall as the
// rectangle from the press point to the mouse; the right button moves it.
void wallupright(Poly *wall, Point (&p)[4], const Motion &m, int32_t s, bool side) {
  auto across = [side](Point &q) -> int32_t & { return side ? q.z : q.x; };
  auto depth = [side](Point &q) -> int32_t & { return side ? q.x : q.z; };
  if (m.right) {
    windows.capture = 1;
    for (int i = 0; i < 4; i++) {
      across(*wall->points[i]) += m.mx * s;
      depth(*wall->points[i]) -= m.my * s;
    }
    across(p[0]) += m.mx * s;
    across(p[1]) += m.mx * s;
    return;
  }
  windows.capture = 0;
  across(p[1]) += m.mx * s;
  p[1].y += m.my * s;
  Point **q = wall->points;
  across(*q[1]) = across(p[1]), q[1]->y = p[0].y;
  across(*q[2]) = across(p[1]), q[2]->y = p[1].y;
  across(*q[3]) = across(p[0]), q[3]->y = p[1].y;
}

int16_t ringangle(int i) { return int16_t(204 * i); }

// The ring of a round room: the press point plus offset and radii in pixels.
void buildring(Window *w, const Shape &shape, int32_t px0, int32_t py0, int32_t rx, int32_t rz,
               int32_t ox, int32_t oy, int32_t h, int32_t y) {
  Point ring[10];
  for (int i = 0; i < 10; i++) {
    const int a = ringangle(i);
    ring[i] = viewtoworld(w, px0 + ox + int32_t(std::trunc(trig.costable[a] * rx)),
                          py0 + oy + int32_t(std::trunc(trig.sintable[a] * rz)));
    ring[i].y = y;
  }
  const int32_t top = snap(y + h), base = snap(y);
  for (int i = 0; i < 10; i++) {
    const int j = (i + 1) % 10;
    Poly *wall = shape[size_t(i)];
    assignpoint(wall->points[0], ring[i].x, top, ring[i].z);
    assignpoint(wall->points[1], ring[j].x, top, ring[j].z);
    assignpoint(wall->points[2], ring[j].x, base, ring[j].z);
    assignpoint(wall->points[3], ring[i].x, base, ring[i].z);
    polytexture(wall);
  }
  Poly *topcap = shape[10], *botcap = shape[11];
  for (int k = 0; k < 10; k++) {
    assignpoint(topcap->points[k], ring[k].x, base, ring[k].z);
    assignpoint(botcap->points[k], ring[9 - k].x, top, ring[9 - k].z);
  }
  polytexture(topcap);
  polytexture(botcap);
  dirtyall();
}

bool inside(const Point &p, const Point &q0, const Point &q1) {
  return between(p.x, q0.x, q1.x) && between(p.y, q0.y, q1.y) && between(p.z, q0.z, q1.z);
}

bool polyinside(const Poly *poly, const Point &q0, const Point &q1) {
  for (int i = 0; i < poly->count; i++)
    if (!poly->points[i] || !inside(*poly->points[i], q0, q1)) return false;
  return poly->count > 0;
}

// KEY_D or KEY_T over a selection in the top view.
void applyselection(const Point &q0, const Point &q1) {
  const bool del = platform::keydown(editorkeys::D), tex = platform::keydown(editorkeys::T);
  for (Poly *p = model.cursector->polys; p;) {
    Poly *const next = p->next;
    if (polyinside(p, q0, q1)) {
      if (tex) p->texture = editor.texturenumber;
      if (del) deletepoly(p);
    }
    p = next;
  }
  if (!del) return;
  for (int32_t i = 0; i < model.lightcount;) {
    const Light &l = model.lights[i];
    if (inside(positionof(l), q0, q1)) removelight(i);
    else i++;
  }
}

}  // namespace

int32_t snap(int32_t v) {
  if (!editor.grid || !editor.grid->on) return v;
  const int32_t g = editor.gridunits;
  return g > 0 ? (v / g) * g : v;
}

Point snap(const Point &p) {
  Point q = p;
  q.x = snap(p.x), q.y = snap(p.y), q.z = snap(p.z);
  return q;
}

void assignpoint(Point *point, int32_t x, int32_t y, int32_t z) {
  if (!point) statusexit("Null call to assignpoint");
  point->x = x, point->y = y, point->z = z;
}

void reshapebox(Poly *first, const Point &a, const Point &b) {
  auto corner = [](int32_t x, int32_t y, int32_t z) {
    Point p;
    p.x = x, p.y = y, p.z = z;
    return p;
  };
  const Point c[8] = {corner(a.x, a.y, a.z), corner(b.x, a.y, a.z), corner(b.x, a.y, b.z),
                      corner(a.x, a.y, b.z), corner(a.x, b.y, a.z), corner(b.x, b.y, a.z),
                      corner(b.x, b.y, b.z), corner(a.x, b.y, b.z)};
  static constexpr int faces[6][4] = {{0, 1, 2, 3}, {7, 6, 5, 4}, {7, 4, 0, 3},
                                      {5, 6, 2, 1}, {4, 5, 1, 0}, {6, 7, 3, 2}};
  Poly *p = first;
  for (const auto &face : faces) {
    for (int j = 0; j < 4; j++) {
      Point *point = p && p->count > j ? p->points[j] : nullptr;
      const Point &to = c[face[j]];
      assignpoint(point, to.x, to.y, to.z);
    }
    polytexture(p);
    p = p->next;
  }
}

void removelight(int32_t i) {
  if (i < 0 || i >= model.lightcount) statusexit("Could not find specified light to be deleted");
  for (int32_t k = i; k + 1 < model.lightcount; k++) model.lights[k] = model.lights[k + 1];
  model.lightcount--;
}

void wallmode(Window *w) {
  if (!startsdrag(w)) return;
  const int32_t px0 = mouseinput.mousex, py0 = mouseinput.mousey;
  const Point s = pressedpoint(w, px0, py0);
  Poly *wall =
      createpoly4(editor.sectorbound->on ? "sectorboundary" : "poly", s, s, s, s, 1, texturebits());
  addpoly(model.cursector, wall);
  Point p[4] = {s, s, s, s};
  const bool ended = drag(w, [&](const Motion &m) {
    if (w->kind == KIND_TOP) {
      walltop(p, m, w->scale);
      for (int i = 0; i < 4; i++) {
        const Point q = snap(p[i]);
        assignpoint(wall->points[i], q.x, q.y, q.z);
      }
    } else {
      wallupright(wall, p, m, w->scale, w->kind == KIND_SIDE);
    }
    polytexture(wall);
    dirtyall();
    return cancelled({wall}) || refused({wall});
  });
  if (!ended) keepunlesspoint({wall});
  // The wall followed the mouse's motion, not the pointer: the pointer goes
  // back to the press.
  platform::positionmouse(px0, py0);
}

void boxmode(Window *w) {
  if (!startsdrag(w)) return;
  const Point s = pressedpoint(w, mouseinput.mousex, mouseinput.mousey);
  Shape shape;
  if (editor.sectorbound->on) {
    addbox(shape, "sectorboundary", s, texturebits());
    addbox(shape, "boxname", s, texturebits());
  } else {
    addbox(shape, "box name", s, texturebits());
  }
  Point p0 = s, p1 = s;
  if (w->kind == KIND_TOP || w->kind == KIND_FRONT) windows.capture = 1;
  const bool ended = drag(w, [&](const Motion &m) {
    if (moveboxcorners(w, m, p0, p1)) reshapeboxes(shape, p0, p1);
    return cancelled(shape) || refused(shape);
  });
  if (ended) return;
  keepunlesspoint(shape);
  remakebounds();
}

void circlemode(Window *w) {
  if (!startsdrag(w)) return;
  const int32_t px0 = mouseinput.mousex, py0 = mouseinput.mousey;
  const Point s = pressedpoint(w, px0, py0);
  const int32_t texture = texturebits();
  Shape shape;
  for (int i = 0; i < 10; i++) {
    Poly *wall =
        createpoly4(editor.sectorbound->on ? "sectorboundary" : "circle", s, s, s, s, 1, texture);
    addpoly(model.cursector, wall);
    shape.push_back(wall);
  }
  for (const char *cap : {"circle top", "circle bot"}) {
    makepoly(cap, 10, 1, texture);
    for (int k = 0; k < 10; k++) addpoint(s.x, s.y, s.z);
    shape.push_back(construction.curpoly);
  }
  int32_t rx = 0, rz = 0, ox = 0, oy = 0, h = 0;
  const int32_t sc = w->scale;
  const bool ended = drag(w, [&](const Motion &m) {
    if (w->kind == KIND_TOP) {
      int32_t &y = w->camera.y;  // the base height stays with the view
      if (m.right && m.shift) {
        y += m.my * sc, ox += m.mx;
      } else if (m.right) {
        h += m.my * sc, y += m.mx * sc;
      } else if (m.shift) {
        ox += m.mx, oy += m.my;
      } else {
        rx += m.mx, rz += m.my;
      }
      buildring(w, shape, px0, py0, rx, rz, ox, oy, h, y);
    }
    return cancelled(shape) || refused(shape);
  });
  if (!ended) keepunlesspoint(shape);
}

// KEY_D (and in the top view KEY_T) over a held selection applies it and ends
// the drag once the keys and the button are up.
bool selectionended(const Window *w, const Shape &box, const Point &p0, const Point &p1) {
  const bool del = platform::keydown(editorkeys::D), tex = platform::keydown(editorkeys::T);
  if (w->kind == KIND_TOP && (del || tex)) {
    removeshape(box);
    applyselection(snap(p0), snap(p1));
    windows.capture = 0;
    waitforrelease(editorkeys::D, editorkeys::T);
    return true;
  }
  if (w->kind == KIND_FRONT && del) {
    removeshape(box);
    windows.capture = 0;
    waitforrelease(editorkeys::D);
    return true;
  }
  return false;
}

void selectmode(Window *w) {
  if (!startsdrag(w)) return;
  const Point s = pressedpoint(w, mouseinput.mousex, mouseinput.mousey);
  Shape box;
  addbox(box, editor.sectorbound->on ? "sectorboundary" : "box name", s, 1);
  Point p0 = s, p1 = s;
  if (w->kind == KIND_TOP || w->kind == KIND_FRONT) windows.capture = 1;
  const bool ended = drag(w, [&](const Motion &m) {
    if (moveboxcorners(w, m, p0, p1)) reshapeboxes(box, p0, p1);
    return selectionended(w, box, p0, p1);
  });
  if (!ended) {
    removeshape(box);
    remakebounds();
    dirtyall();
  }
}

void lightmode(Window *w) {
  if (!w->leftdown) return;
  const int32_t px0 = mouseinput.mousex, py0 = mouseinput.mousey;
  if (model.lightcount >= MAXLIGHTS) {
    notice("All 200 lights are in use");
    return;
  }
  windows.capture = 1;
  Point l = viewtoworld(w, px0, py0);
  Light &light = model.lights[model.lightcount++];
  light = Light{};
  light.sector = model.cursector;
  light.distance = 1500;
  light.intensity = 23;
  // A click without motion leaves the light where it was pressed.
  if (w->kind == KIND_TOP) {
    const Point q = snap(l);
    light.x = q.x, light.y = q.y, light.z = q.z;
  }
  const int32_t s = w->scale;
  const bool discarded = drag(w, [&](const Motion &m) {
    if (w->kind == KIND_TOP) {
      if (m.right) l.y += m.my * s;
      else l.z -= m.my * s;
      l.x += m.mx * s;
      const Point q = snap(l);
      light.x = q.x, light.y = q.y, light.z = q.z;
      dirtyall();
    }
    if (!platform::keydown(editorkeys::D)) return false;
    model.lightcount--;
    windows.capture = 0;
    waitforrelease(editorkeys::D);
    return true;
  });
  platform::positionmouse(px0, py0);
  // The top view gives a light its camera's height, which may lie below the
  // floor or above the ceiling of every room.
  if (!discarded && outsideeverysector(positionof(light)))
    notice("The light at %d, %d, %d is in no sector: it lights no room from inside", light.x,
           light.y, light.z);
}
