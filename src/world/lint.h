// What ostrel-tool check adds to the engine's own messages: the place in the
// world file where a load ended with an error, and warnings about what loads
// but cannot be what its author meant. Both read the model and the places the
// loader kept (world/places.h).
#pragma once

#include <string>
#include <vector>

#include "core/world.h"

// After loadworld (and the portal links) ended with an error whose message is
// given: "FILE:LINE: in sector "NAME"" (or world, object, poly), "FILE:LINE:
// at the top level", or for a link that failed, the place of the portal or
// placement. Empty when the file could not be opened.
std::string whereline(const std::string &message);

// While an "objectscript" statement's script is compiled (scriptuses.compiling
// set): "FILE:LINE: in objectscript "NAME"", the statement's place. Empty
// otherwise.
std::string scriptwhereline();

// After a script file could not be opened, what says which: "The script file
// NAME was looked for as PATH" (the name as the statement wrote it, the path
// it was opened by). Empty when no statement was being compiled.
std::string missingscriptline();

// The lines an engine's or a check's error adds after its message: the
// script statement's place (and, when its file is missing, which file), else
// the world file's place. Each line ends with a line break; empty when there
// is no place to name.
std::string worlderrorlines(const std::string &message);

// After a load without error: one "FILE:LINE: warning: ..." text per finding
// (without a line break), in the order of the lines.
std::vector<std::string> lintwarnings();

// The checks of the world model alone, with no file behind it (the world being
// edited): each sector's boundaries and polys and the moving light, each
// warning with the poly or the light it is about, in the order of the
// sectors.
struct Poly;
struct ModelWarning {
  std::string text;
  const Poly *poly = nullptr;
  int light = -1;
};
std::vector<ModelWarning> modelwarnings();

// The warnings about statements whose ";" was left out, so that the statement
// after them was skipped: also useful after a load that ended with an error,
// which such a skip often causes.
std::vector<std::string> skippedwarnings();

// Whether the point lies in no sector of any world, while some world has
// sectors that can hold a point (a world whose first sector has no bounds holds
// none).
bool outsideeverysector(const Point &point);

// Doorways of at most this width cannot be walked through: walls keep the
// viewer 200 units away on either side.
constexpr double DOORWAYWIDTH = 400;
