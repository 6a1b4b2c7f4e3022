// The engine's state as a fresh run finds it, for a test to start from (and
// leave behind): every subsystem's globals emptied by its own reset, in an
// order that frees what points into another subsystem first (the editor's
// windows and the scripts before the world they point at). What a test sets
// up around the engine stays: the frame buffer and the video mode, the colour
// tables and the texture sheet, the band workers and the headless input.
#pragma once

#include "core/construct.h"
#include "core/planes.h"
#include "core/settings.h"
#include "core/surfacestore.h"
#include "core/world.h"
#include "editor/editor.h"
#include "render/render.h"
#include "script/script.h"
#include "viewer/collision.h"
#include "viewer/viewer.h"
#include "world/places.h"
#include "world/reader.h"
#include "world/scriptuses.h"
#include "world/values.h"

inline void resetengine() {
  reseteditor();  // its windows, session and history
  resetscripttables();
  resetscriptuses();
  resetmodel();  // the world and the construction state
  resetsurfacememory();
  resetreader();
  resetvalues();
  resetplaces();
  resetsettings();
  resetrender();  // and the reflection state
  resetviewer();
  resetcollision();
}
