#include "editor/walk.h"

#include <algorithm>
#include <cstring>

#include "core/settings.h"
#include "core/world.h"
#include "editor/editor.h"
#include "editor/worldcopy.h"
#include "light/lightcompile.h"
#include "platform/input.h"
#include "render/render.h"
#include "video/video.h"
#include "viewer/viewer.h"

namespace {

// Every point at the viewer's plain light: the editor marks its aimed poly in
// the point lights, and a poly without light maps is drawn with them.
void plainlight(Sector *sectors) {
  for (Sector *s = sectors; s; s = s->next)
    for (Poly *list : {s->polys, s->bounds})
      for (Poly *p = list; p; p = p->next)
        for (int32_t i = 0; p->points && i < p->count; i++)
          if (p->points[i]) p->points[i]->light = 63;
}

// The walk's world swapped in for the editor's, and everything the viewer's
// loop changes (camera, lights, renderer state, the editor switch) kept
// aside; all of it put back when the walk ends, however it ends.
class WalkScene;
WalkScene *walking = nullptr;

class WalkScene {
 public:
  WalkScene()
      : world(model.curworld),
        sectors(world->sectors),
        sectorstail(world->sectorstail),
        cursector(model.cursector),
        viewpoint(model.viewpoint),
        pitch(model.pitch),
        yaw(model.yaw),
        roll(model.roll),
        lightcount(model.lightcount),
        renderstate(render),
        editorswitch(settings.editor),
        timedemo(settings.timedemo) {
    std::copy(model.lights, model.lights + MAXLIGHTS, lights);
    Sector *copy = copysectors(sectors);
    plainlight(copy);
    world->sectors = copy;
    world->sectorstail = lastsector(copy);
    model.cursector = sectorat(copy, sectorplace(sectors, cursector));
    const Window *t = editor.textured;
    model.viewpoint = t->camera;
    model.pitch = t->pitch, model.yaw = t->yaw, model.roll = t->roll;
    render.aimpoly = nullptr;
    render.viewsector = insector(model.viewpoint, world);
    settings.editor = 0;
    settings.timedemo = 0;
    walking = this;
  }
  ~WalkScene() {
    walking = nullptr;
    Sector *copy = takenback ? takenback : world->sectors;
    world->sectors = sectors;
    world->sectorstail = sectorstail;
    freesectors(copy);
    model.cursector = cursector;
    model.viewpoint = viewpoint;
    model.pitch = pitch, model.yaw = yaw, model.roll = roll;
    std::copy(lights, lights + MAXLIGHTS, model.lights);
    model.lightcount = lightcount;
    render = renderstate;
    settings.editor = editorswitch;
    settings.timedemo = timedemo;
  }
  // The editor's world and lights in place, the walk's copy left as it is.
  void worldback() {
    if (takenback) return;
    takenback = world->sectors;
    world->sectors = sectors;
    world->sectorstail = sectorstail;
    std::copy(lights, lights + MAXLIGHTS, model.lights);
    model.lightcount = lightcount;
  }
  WalkScene(const WalkScene &) = delete;
  WalkScene &operator=(const WalkScene &) = delete;

 private:
  World *const world;
  Sector *const sectors, *const sectorstail, *const cursector;
  const Point viewpoint;
  const int16_t pitch, yaw, roll;
  Light lights[MAXLIGHTS];
  const int32_t lightcount;
  const RenderState renderstate;
  const int32_t editorswitch, timedemo;
  Sector *takenback = nullptr;  // the walk's copy, once the editor's world is back
};

// The Escape that ended the walk must not end the editor too: the editor is
// shown until it is let go. The walk drew only into the frame, so the
// windows' own pictures are still those of before.
void showeditoruntilescapeup() {
  while (platform::keydown(platform::key::escape) && staying()) {
    clearframebuffer();
    drawallwindows();
    pollwindows();
    showeditorframe();
  }
}

}  // namespace

void editorworldback() {
  if (walking) walking->worldback();
}

void walkworld() {
  if (!model.curworld || !editor.textured) return;
  {
    const WalkScene scene;
    if (settings.dolight) compilelights(LightCompiler{});
    viewerloop();
  }
  showeditoruntilescapeup();
}
