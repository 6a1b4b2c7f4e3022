// The world file writer: saves the current world in the world language, so
// that a later run loads it again.
#pragma once

#include <array>
#include <cstdint>

#include "core/world.h"

constexpr int MAXWRITEVERTICES = 500;  // distinct corner positions of one block

// The corner positions of one block (a sector or an object), numbered as the
// block's vertex statements list them.
class VertexTable {
 public:
  // The index of the first entry at the point's position, appending the
  // position when there is none. A block with more positions than the table
  // holds ends the run (the file is not written).
  int index(const Point &point);
  int32_t size() const { return count; }

 private:
  std::array<Point, MAXWRITEVERTICES> vertices{};
  int32_t count = 0;
};

// The start of the message of a world file that could not be written (its
// folder or its disk), as against a world that cannot be written.
constexpr const char *WORLDWRITEFAILED = "(writeworld) Could not write world file";

// Writes curworld (its sectors, the lights, the object definitions, the
// placements and their script statements) with camera as the viewpoint. The
// file is written under a temporary name in the same folder and renamed when
// complete; a file that cannot be written ends the run with a message naming it.
void writeworld(const char *filename, const Point &camera);
