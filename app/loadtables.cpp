/*
 * Puts the engine's buffers, tables and model state into their start-up condition, and gives the
 * shutdown one call that frees the buffers.
 */
#include "app/loadtables.h"

#include "core/construct.h"
#include "core/trig.h"
#include "core/world.h"
#include "light/tables.h"
#include "raster/raster.h"
#include "script/script.h"
#include "video/pcx.h"
#include "viewer/viewer.h"

void loadtables() {
  registerbuiltins();
  construction.wallunit = DEFAULTWALLUNIT;

  // Must precede the allocations, or it would free the new buffers.
  freetables();
  allocatedepthbuffer();
  allocatetexturesheet();
  loadcolourtables();
  maketrigtables();

  startemptymodel();
  resetviewermotion();
  emptyscriptlist();
}

void freetables() {
  freecolourtables();
  freedepthbuffer();
  freetexturesheet();
}
