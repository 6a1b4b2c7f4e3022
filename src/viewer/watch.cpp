#include "viewer/watch.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <limits>

#include "core/sectorgrid.h"
#include "core/settings.h"
#include "core/statusexit.h"
#include "core/world.h"
#include "light/lightcompile.h"
#include "light/lightfile.h"
#include "platform/clock.h"
#include "raster/raster.h"
#include "render/render.h"
#include "script/compiler.h"
#include "script/script.h"
#include "video/video.h"
#include "world/lint.h"
#include "world/loader.h"
#include "world/prepare.h"
#include "world/scriptuses.h"

WatchState watch;

void resetwatch() { watch = WatchState{}; }

FileMark markof(const std::string &path) {
  FileMark mark;
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return mark;
  mark.exists = true;
  mark.seconds = st.st_mtim.tv_sec;
  mark.nanoseconds = st.st_mtim.tv_nsec;
  mark.size = st.st_size;
  return mark;
}

namespace {

// Microseconds between two looks at the files. A change is taken once two
// looks in a row saw it the same, so an edit shows within about three looks
// and a file still being written is not read half done.
constexpr int64_t LOOKINTERVAL = 150000;
// How long a note stays over the picture.
constexpr int64_t NOTETIME = 3000000;
// Glyphs are 8 pixels square; the lines over the picture are 10 apart, room
// for a glyph and its shadow, which is drawn in the palette's black.
constexpr int GLYPH = 8;
constexpr int ROWSTEP = 10;
constexpr uint8_t SHADOWCOLOUR = 0;

std::vector<std::string> watchedpaths() {
  std::vector<std::string> paths{settings.worldfile};
  for (const ScriptUse &use : scriptuses.list) {
    const std::string path = scriptpath(use.file, settings.worldfile);
    if (std::find(paths.begin(), paths.end(), path) == paths.end()) paths.push_back(path);
  }
  if (settings.dolight && settings.loadlight) paths.push_back(settings.almfile);
  return paths;
}

void shownote(const std::string &text) {
  watch.note = text;
  watch.noteuntil = platform::microseconds() + NOTETIME;
}

// The message as the engine prints it, then the lines that say where the load
// stopped, as a start-up that failed prints them; one entry a line.
std::vector<std::string> failurelines(const std::string &text, const std::string &message) {
  const std::string all =
      text + (text.empty() || text.back() == '\n' ? "" : "\n") + worlderrorlines(message);
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < all.size()) {
    const size_t end = std::min(all.find('\n', start), all.size());
    if (end > start) lines.push_back(all.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

bool islightfile(const std::string &message) {
  return message == LIGHTFILE_MISMATCH || message == LIGHTFILE_MISSING;
}

// Lights the world just loaded: from its light file when that changed, or
// when the world did not; on the spot, with the configured shadows, when the
// world changed and its light file did not, or when the file no longer fits
// (then written back when savelight says so).
ReloadLight lightreloaded(bool worldchanged) {
  if (settings.loadlight && !worldchanged) {
    try {
      loadlightfile(settings.almfile);
      return ReloadLight::File;
    } catch (const StatusExit &e) {
      if (!islightfile(e.message)) throw;
    }
  }
  compilelights(LightCompiler{});
  if (settings.savelight && !writelightfile(settings.almfile))
    std::printf("ostrel: could not write the light file %s\n", settings.almfile);
  return ReloadLight::Compiled;
}

// The sector whose middle lies nearest the point, for a camera whose own
// sector is gone.
Sector *nearestsector(const Point &at, Point &middle) {
  Sector *best = nullptr;
  double bestdistance = std::numeric_limits<double>::infinity();
  for (Sector *s = model.curworld ? model.curworld->sectors : nullptr; s; s = s->next) {
    double x = 0, y = 0, z = 0;
    int n = 0;
    for (const Poly *p = s->bounds; p; p = p->next)
      for (int i = 0; p->points && i < p->count; i++)
        if (p->points[i]) x += p->points[i]->x, y += p->points[i]->y, z += p->points[i]->z, n++;
    if (n == 0) continue;
    x /= n, y /= n, z /= n;
    const double dx = x - at.x, dy = y - at.y, dz = z - at.z;
    const double d = dx * dx + dy * dy + dz * dz;
    if (d < bestdistance) {
      bestdistance = d, best = s;
      middle.x = static_cast<int32_t>(x), middle.y = static_cast<int32_t>(y);
      middle.z = static_cast<int32_t>(z);
    }
  }
  return best;
}

void keepcamera(const Model &kept) {
  model.viewpoint = kept.viewpoint;
  model.pitch = kept.pitch, model.yaw = kept.yaw, model.roll = kept.roll;
  render.aimpoly = nullptr;
  render.viewsector = insector(model.viewpoint, model.curworld);
  if (render.viewsector) return;
  Point middle;
  if (nearestsector(model.viewpoint, middle)) {
    model.viewpoint = middle;
    render.viewsector = insector(model.viewpoint, model.curworld);
  }
}

// Frees the world of kept (and the scripts kept beside it) while the new one
// stays the model.
void freekept(const Model &kept, const Scripts &keptscripts) {
  const Model fresh = model;
  const Scripts freshscripts = scripts;
  model = kept;
  scripts = keptscripts;
  freeworld();
  freescripts();
  model = fresh;
  scripts = freshscripts;
}

void notefiles() {
  for (WatchedFile &f : watch.files) f.loaded = f.seen = markof(f.path);
}

}  // namespace

void startwatching() {
  watch.on = true;
  watch.files.clear();
  for (const std::string &path : watchedpaths()) {
    const FileMark mark = markof(path);
    watch.files.push_back({path, mark, mark});
  }
  watch.nextlook = platform::microseconds() + LOOKINTERVAL;
}

bool reloadworld(bool worldchanged) {
  const Model kept = model;
  const Scripts keptscripts = scripts;
  const ScriptUses keptuses = scriptuses;
  emptyworldlists();
  emptyscriptlist();
  model.lightcount = 0;
  std::vector<std::string> failure;
  ReloadLight lit = ReloadLight::None;
  try {
    loadworld(settings.worldfile);
    prepareworld();
    gridsectors(model.curworld);
    compilescriptuses(settings.worldfile, false);
    if (settings.dolight) lit = lightreloaded(worldchanged);
  } catch (const StatusExit &e) {
    failure = failurelines(e.message + e.hint, e.message);
  } catch (const SyntaxAbort &e) {
    failure = failurelines(e.text, e.text);
  }
  if (!failure.empty()) {
    freeworld();
    freescripts();
    model = kept;
    scripts = keptscripts;
    scriptuses = keptuses;
    gridsectors(model.curworld);
    watch.error = failure;
    watch.note.clear();  // the message stands alone
    watch.failures++;
    notefiles();
    for (const std::string &line : failure) std::printf("%s\n", line.c_str());
    std::printf("ostrel: %s did not load; the world before it runs on until the file is fixed\n",
                settings.worldfile);
    std::fflush(stdout);
    return false;
  }
  freekept(kept, keptscripts);
  gridsectors(model.curworld);
  keepcamera(kept);
  watch.error.clear();
  watch.light = lit;
  watch.reloads++;
  startwatching();
  shownote(lit == ReloadLight::Compiled ? "reloaded, lit on the spot" : "reloaded");
  if (watch.tell) {
    std::printf("ostrel: reloaded %s%s\n", settings.worldfile,
                lit == ReloadLight::Compiled ? " (lit on the spot)" : "");
    std::fflush(stdout);
  }
  return true;
}

void watchturn() {
  if (!watch.on) return;
  const int64_t now = platform::microseconds();
  if (now < watch.nextlook) return;
  watch.nextlook = now + LOOKINTERVAL;
  bool changed = false, settled = true, worldchanged = false;
  for (WatchedFile &f : watch.files) {
    const FileMark mark = markof(f.path);
    if (mark != f.seen) settled = false;
    f.seen = mark;
    if (mark == f.loaded) continue;
    changed = true;
    if (f.path != settings.almfile) worldchanged = true;
  }
  if (changed && settled) reloadworld(worldchanged);
}

void recordwatchtext() {
  if (!watch.on) return;
  // A glyph is drawn only when its cell and the shadow's lie inside the frame.
  const int columns = std::max(1, (settings.screenwidth - GLYPH - 2) / GLYPH + 1);
  std::vector<std::string> rows;
  for (const std::string &line : watch.error)
    for (size_t at = 0; at < line.size(); at += size_t(columns))
      rows.push_back(line.substr(at, size_t(columns)));
  if (!watch.note.empty() && platform::microseconds() < watch.noteuntil)
    rows.push_back(watch.note.substr(0, size_t(columns)));
  // Each line over a shadow one pixel down and right, so that it reads on
  // any picture.
  int y = settings.screenheight - ROWSTEP * int(rows.size());
  for (const std::string &row : rows) {
    if (y >= 0) {
      recordprint(1, y + 1, SHADOWCOLOUR, "%s", row.c_str());
      recordprint(0, y, READOUTCOLOUR, "%s", row.c_str());
    }
    y += ROWSTEP;
  }
}
