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

// After a load without error: one "FILE:LINE: warning: ..." text per finding
// (without a line break), in the order of the lines.
std::vector<std::string> lintwarnings();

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
