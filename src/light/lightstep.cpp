/*
 * Fills the light maps at start-up, either by compiling the model's lights or by reading finished
 * maps from the light file; lightallsectors is the serial route, one light at a time.
 */
#include "light/lightstep.h"

#include "core/settings.h"
#include "core/world.h"
#include "light/lightcompile.h"
#include "light/lightfile.h"
#include "light/lightmap.h"
#include "video/video.h"

static void showlighting(int light) {
  clearframebuffer();
  printtext(0, 100, 251, "Lighting %d", light);
  showframe();
}

void lightallsectors(const std::function<void(int light)> &announce) {
  for (int i = 0; i < model.lightcount; i++) {
    // An empty function object tests false, so the default argument lights without announcing.
    if (announce) announce(i);
    const Light &l = model.lights[i];
    lightsector(i, insector(positionof(l), model.curworld));
  }
}

void lightingstep() {
  if (!settings.loadlight) {
    // On every core, with the maps of the one-light-after-another order.
    LightCompiler how;
    how.onlight = showlighting;
    compilelights(how);
    if (settings.savelight) savelightfile(settings.almfile);
  }
  if (settings.loadlight) loadlightfile(settings.almfile);
}
