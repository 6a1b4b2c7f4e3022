/*
 * Turns a failed load into a "file:line:" pointer for its message, and walks a loaded model for
 * things that load but would look or play wrong. The pointers come from `places`, `reader` and
 * `scriptuses`, which the loader and the script compiler leave as they stood when the load
 * stopped. The checks append findings to one shared vector, which the functions at the end turn
 * into warnings. Nothing here changes the model, but the portal checks rely on the portals having
 * been linked already.
 */
#include "world/lint.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "core/planes.h"
#include "core/world.h"
#include "world/places.h"
#include "world/reader.h"
#include "world/scriptuses.h"

namespace {

constexpr double EPSILON = 1.0;  // world units: a corner this close to a plane lies on it

std::string quoted(const char *name) { return std::string("\"") + name + "\""; }

std::string whereline(int32_t line) { return places.filename + ":" + std::to_string(line) + ":"; }

// Looks through every world, so a portal may name a sector of another world and still count as
// resolved. The comparison is exact, upper and lower case included.
bool sectornamed(const char *name) {
  for (const World *w = model.worldlist; w; w = w->next)
    for (const Sector *s = w->sectors; s; s = s->next)
      if (std::strcmp(s->name, name) == 0) return true;
  return false;
}

bool objectnamed(const char *name) {
  for (const Object *o = model.objects; o; o = o->next)
    if (std::strcmp(o->name, name) == 0) return true;
  return false;
}

// The portal links in the order the engine makes them: the first portal
// named after no sector, and the first placement of no definition.
std::string wherelink(const std::string &message) {
  // Searching backwards from position 0 can only match at the very start, so this is a prefix test
  // and the message may go on after it. The object messages must match whole.
  const bool portal = message.rfind("(findsector) sector not found", 0) == 0;
  const bool object =
      message == "OBJECT NOT THERE WHEN SEARCHING FOR IT" || message == "NO OBJECTS TO SEARCH FOR";
  if (portal)
    for (const World *w = model.worldlist; w; w = w->next)
      for (const Sector *s = w->sectors; s; s = s->next)
        for (const Poly *p = s->polys; p; p = p->next)
          if (isportal(p) && !sectornamed(p->name))
            return whereline(polyline(p)) + " in sector " + quoted(s->name);
  if (object)
    for (const PutObject *o = model.putobjects; o; o = o->next) {
      if (objectnamed(o->objname)) continue;
      // A placement is located through the marker poly that bears its name, since that poly has a
      // line to report. When no marker matches, the search goes on to the next undefined
      // placement, and in the end to the general text below.
      for (const World *w = model.worldlist; w; w = w->next)
        for (const Sector *s = w->sectors; s; s = s->next)
          for (const Poly *p = s->polys; p; p = p->next)
            if (p->type == POLY_OBJECT_MARKER && std::strcmp(p->name, o->name) == 0)
              return whereline(polyline(p)) + " in sector " + quoted(s->name);
    }
  return places.filename + ": when linking the portals and placed objects";
}

}  // namespace

// Once the world is loaded, a failure comes from linking, and the reader's last word no longer
// tells where; the model is searched instead. Before that, the last word read gives the line and
// the innermost block gives the context, or "at the top level" when no block is open. Without a
// file name the result is empty, and worlderrorlines then adds nothing.
std::string whereline(const std::string &message) {
  if (places.filename.empty()) return "";
  if (places.loaded) return wherelink(message);
  const Place *place = innermostplace();
  if (!place) return whereline(reader.wordline) + " at the top level";
  return whereline(reader.wordline) + " in " + placekindname(place->kind) + " " +
         quoted(place->name.c_str());
}

// The script compiler's message for a script file it cannot open.
constexpr const char *SCRIPTFILE_MISSING = "Could not find an oas file, get the file";

// The line given is where the world file names the script, not a line inside the script. It is
// empty when `compiling` is not an index into the list, and it is negative while no script is
// being compiled.
std::string scriptwhereline() {
  if (scriptuses.compiling < 0 || size_t(scriptuses.compiling) >= scriptuses.list.size()) return "";
  const ScriptUse &use = scriptuses.list[size_t(scriptuses.compiling)];
  return places.filename + ":" + std::to_string(use.line) + ": in objectscript " +
         quoted(use.name.c_str());
}

std::string missingscriptline() {
  if (scriptuses.compiling < 0 || size_t(scriptuses.compiling) >= scriptuses.list.size()) return "";
  const ScriptUse &use = scriptuses.list[size_t(scriptuses.compiling)];
  std::error_code error;
  const std::filesystem::path path = scriptpath(use.file, scriptuses.worldfile);
  // The error_code form reports failure instead of throwing, which matters while another error is
  // already being told; the path is then shown as it was formed. lexically_normal works on the
  // text alone, so it also serves a file that does not exist: "/maps/../scripts/a" is shown as
  // "/scripts/a".
  const std::filesystem::path full = std::filesystem::absolute(path, error);
  return "The script file " + use.file + " was looked for as " +
         (error ? path : full.lexically_normal()).string();
}

// A script being compiled takes precedence over the world file's position, because by then the
// reader no longer marks the trouble. It must run while `scriptuses` still holds the failed state:
// reloadworld calls it inside its catch blocks, before putting the kept copy back. Each line
// returned ends in a newline.
std::string worlderrorlines(const std::string &message) {
  if (scriptuses.compiling >= 0) {
    std::string lines = scriptwhereline();
    if (lines.empty()) return "";
    lines += "\n";
    if (message == SCRIPTFILE_MISSING) lines += missingscriptline() + "\n";
    return lines;
  }
  const std::string line = whereline(message);
  return line.empty() ? "" : line + "\n";
}

namespace {

// lintwarnings uses the line and text, while modelwarnings passes on the text, poly and light. The
// defaults let a check that concerns neither a poly nor a light give just the first two.
struct Finding {
  int32_t line;
  std::string text;
  const Poly *poly = nullptr;  // the poly it is about, when one
  int light = -1;              // the light it is about, when one
};

// Signed: positive in front of the poly, negative behind it.
double distance(const Poly *p, double x, double y, double z) {
  return planeof(*p).distance(x, y, z);
}

// Guards the plane tests, which mean nothing for a poly with too few corners or a zero normal.
bool hasplane(const Poly *p) { return p->count >= 3 && (p->a != 0 || p->b != 0 || p->c != 0); }

// When `any` is false no corner was found, and the zeros are not a position.
struct Centre {
  bool any = false;
  double x = 0, y = 0, z = 0;
};

// The mean of the corners of a sector's boundaries: inside the room they
// bound, whichever way they face.
Centre boundcentre(const Sector *s) {
  Centre c;
  int n = 0;
  // A corner shared by several boundaries is counted once for each. In a closed box from 0 to 100
  // with six four-cornered sides, 12 of the 24 corners counted have x at 100, so the mean is 1200
  // / 24 = 50.
  for (const Poly *b = s->bounds; b; b = b->next)
    for (int i = 0; i < b->count; i++)
      if (b->points[i]) {
        c.x += b->points[i]->x;
        c.y += b->points[i]->y;
        c.z += b->points[i]->z;
        n++;
      }
  if (n == 0) return c;
  c.any = true;
  c.x /= n;
  c.y /= n;
  c.z /= n;
  return c;
}

// Whether some boundary corner of the sector lies in front of the poly's plane.
bool facesintosector(const Poly *poly, const Sector *s) {
  // One corner in front is enough. A wall at x = 0 facing a room 100 wide has the far corners 100
  // in front of it; turned round, it has them at -100 and its own at 0, so none passes.
  for (const Poly *b = s->bounds; b; b = b->next)
    for (int i = 0; i < b->count; i++)
      if (b->points[i] &&
          distance(poly, b->points[i]->x, b->points[i]->y, b->points[i]->z) > EPSILON)
        return true;
  return false;
}

// Whether the poly lies back to back against another drawn poly of the sector
// (its plane turned round, every corner on it): the hidden face of a solid
// thing resting on a floor or a wall, such as a box's bottom on the floor.
bool restsagainst(const Poly *poly, const Sector *s) {
  for (const Poly *q = s->polys; q; q = q->next) {
    if (q == poly || !hasplane(q) || q->type == POLY_OBJECT_MARKER ||
        q->type == POLY_MARKER_SQUARE || q->type == POLY_TEXREF)
      continue;
    const double dot = poly->a * q->a + poly->b * q->b + poly->c * q->c;
    const double lengths = std::sqrt(poly->a * poly->a + poly->b * poly->b + poly->c * poly->c) *
                           std::sqrt(q->a * q->a + q->b * q->b + q->c * q->c);
    // dot / lengths is the cosine of the angle between the normals, compared without a division.
    // Only planes within about 2.6 degrees of exactly opposite go on to the corner test.
    if (dot > -0.999 * lengths) continue;
    bool on = true;
    for (int i = 0; i < poly->count && on; i++)
      on = !poly->points[i] || std::fabs(distance(q, poly->points[i]->x, poly->points[i]->y,
                                                  poly->points[i]->z)) <= EPSILON;
    if (on) return true;
  }
  return false;
}

// The width of a standing poly along its plane, across; -1 for a poly that
// lies flat (a hole in a floor or ceiling).
double horizontalwidth(const Poly *p) {
  const double length = std::sqrt(p->a * p->a + p->c * p->c);
  // With y as height, this is the level part of the normal. Leaving here when it is short also
  // keeps the divisions below away from zero.
  if (length < 0.5) return -1;
  // The level part of the normal turned a quarter round, as a unit direction along the wall. A
  // normal of (0, 0, 1) gives (1, 0), so corners at x = 10 and x = 74 measure 64.
  const double hx = p->c / length, hz = -p->a / length;
  double low = 0, high = 0;
  bool first = true;
  for (int i = 0; i < p->count; i++) {
    if (!p->points[i]) continue;
    const double t = p->points[i]->x * hx + p->points[i]->z * hz;
    // The first corner sets both ends. Starting from the zeros instead, a wall reaching from 100
    // to 164 would measure 164.
    if (first || t < low) low = t;
    if (first || t > high) high = t;
    first = false;
  }
  return high - low;
}

const char *polykind(const Poly *p) {
  if (isportal(p)) return "portal";
  if (ismirror(p)) return "mirror";
  return "wall";
}

// Shared by modelwarnings and lintwarnings, so a check added here shows up in both. One poly can
// yield several findings.
void checksector(const Sector *s, std::vector<Finding> &found) {
  const Centre centre = boundcentre(s);
  if (centre.any)
    for (const Poly *b = s->bounds; b; b = b->next)
      if (hasplane(b) && distance(b, centre.x, centre.y, centre.z) < -EPSILON)
        found.push_back({polyline(b),
                         "a boundary of sector " + quoted(s->name) +
                             " faces out of it, so a viewer inside is outside "
                             "the sector and sees solid black",
                         b});
  for (const Poly *p = s->polys; p; p = p->next) {
    const int32_t line = polyline(p);
    if (isportal(p) && p->portal) {
      bool back = false;
      for (const Poly *q = p->portal->polys; q && !back; q = q->next)
        back = isportal(q) && q->portal == s;
      if (!back)
        found.push_back({line,
                         "portal " + quoted(p->name) + " of sector " + quoted(s->name) +
                             " leads one way: sector " + quoted(p->portal->name) +
                             " has no portal back to " + quoted(s->name),
                         p});
    }
    if (isportal(p)) {
      const double width = horizontalwidth(p);
      if (width >= 0 && width <= DOORWAYWIDTH)
        found.push_back({line,
                         "doorway " + quoted(p->name) + " of sector " + quoted(s->name) + " is " +
                             std::to_string(static_cast<int>(std::lround(width))) +
                             " units wide; a viewer needs more than " +
                             std::to_string(static_cast<int>(DOORWAYWIDTH)) + " to pass",
                         p});
    }
    const bool drawn =
        p->type != POLY_OBJECT_MARKER && p->type != POLY_MARKER_SQUARE && p->type != POLY_TEXREF;
    if (drawn && polyarea(*p) == 0)
      found.push_back({line,
                       std::string(polykind(p)) + " " + quoted(p->name) + " of sector " +
                           quoted(s->name) + " has no area: nothing of it can be seen",
                       p});
    if (drawn && centre.any && hasplane(p) && !facesintosector(p, s) && !restsagainst(p, s))
      found.push_back({line,
                       std::string(polykind(p)) + " " + quoted(p->name) + " of sector " +
                           quoted(s->name) +
                           " faces out of its sector: it can never be seen from inside",
                       p});
  }
}

const Sector *sectorholding(const Light &l) { return insector(positionof(l), model.curworld); }

// The last light follows the viewer: its place, colour, intensity and range
// are replaced every frame, and where it stands in the file it only lights
// the maps made at start. Among several lights, a last one that is the only
// light of its room was most likely written as that room's light.
void checkmovinglight(std::vector<Finding> &found) {
  if (model.lightcount < 2 || !model.curworld || !model.curworld->sectors) return;
  const int last = model.lightcount - 1;
  const Sector *room = sectorholding(model.lights[last]);
  if (!room) return;
  for (int i = 0; i < last; i++)
    if (sectorholding(model.lights[i]) == room) return;
  const size_t index = static_cast<size_t>(last);
  const int32_t line = index < places.lights.size() ? places.lights[index] : 1;
  found.push_back({line,
                   "the last light is the viewer's moving light, and it is the only light of "
                   "sector " +
                       quoted(room->name) +
                       ": the room is lit by it only in the maps made at start, and the light "
                       "itself leaves to follow the viewer; give the room a light before it",
                   nullptr, last});
}

// A light in no sector (below a floor, beyond a wall): it lights its room's
// polys from outside, or none.
void checklightsinsectors(std::vector<Finding> &found) {
  for (int32_t i = 0; i < model.lightcount; i++) {
    const Light &l = model.lights[i];
    if (!outsideeverysector(positionof(l))) continue;
    const size_t index = static_cast<size_t>(i);
    const int32_t line = index < places.lights.size() ? places.lights[index] : 1;
    found.push_back({line, "the light at " + std::to_string(l.x) + ", " + std::to_string(l.y) +
                               ", " + std::to_string(l.z) +
                               " is in no sector: it lies below a floor, above a ceiling or "
                               "beyond a wall of every room"});
  }
}

}  // namespace

bool outsideeverysector(const Point &point) {
  bool bounded = false;
  for (const World *w = model.worldlist; w; w = w->next) {
    if (!w->sectors || !w->sectors->bounds) continue;
    bounded = true;
    if (insector(point, w)) return false;
  }
  return bounded;
}

namespace {

std::string skippedtext(const SkippedText &t) {
  const bool cut = t.text.size() >= SKIPPEDKEPT;
  return t.keyword + " statement without its \";\": the text after it, \"" + t.text +
         (cut ? "..." : "") + "\", was skipped up to the next \";\"";
}

}  // namespace

std::vector<ModelWarning> modelwarnings() {
  std::vector<Finding> found;
  for (const World *w = model.worldlist; w; w = w->next)
    for (const Sector *s = w->sectors; s; s = s->next) checksector(s, found);
  checkmovinglight(found);
  std::vector<ModelWarning> warnings;
  for (const Finding &f : found) warnings.push_back({f.text, f.poly, f.light});
  return warnings;
}

std::vector<std::string> skippedwarnings() {
  std::vector<std::string> lines;
  for (const SkippedText &t : places.skipped)
    lines.push_back(whereline(t.line) + " warning: " + skippedtext(t));
  return lines;
}

std::vector<std::string> lintwarnings() {
  std::vector<Finding> found;
  if (places.opencomment)
    found.push_back({places.opencomment, "comment \"/*\" runs to the end of the file"});
  for (const SkippedText &t : places.skipped) found.push_back({t.line, skippedtext(t)});
  for (const Place &b : places.blocks)
    if (b.kind != PlaceKind::Poly && !b.closed)
      found.push_back({b.line, std::string(placekindname(b.kind)) + " " + quoted(b.name.c_str()) +
                                   " has no closing \"}\""});
  if (model.curworld && model.curworld->sectors && !insector(model.viewpoint, model.curworld)) {
    const Point &v = model.viewpoint;
    found.push_back({places.viewpointline ? places.viewpointline : 1,
                     "the viewpoint " + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " +
                         std::to_string(v.z) +
                         (places.viewpointline ? "" : " (no viewpoint line)") +
                         " is in no sector of world " + quoted(model.curworld->name)});
  }
  for (const World *w = model.worldlist; w; w = w->next)
    for (const Sector *s = w->sectors; s; s = s->next) checksector(s, found);
  checkmovinglight(found);
  checklightsinsectors(found);
  std::stable_sort(found.begin(), found.end(),
                   [](const Finding &a, const Finding &b) { return a.line < b.line; });
  std::vector<std::string> lines;
  for (const Finding &f : found) {
    const std::string text = whereline(f.line) + " warning: " + f.text;
    if (std::find(lines.begin(), lines.end(), text) == lines.end()) lines.push_back(text);
  }
  return lines;
}
