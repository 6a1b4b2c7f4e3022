// Where the records of the last world file read stand in that file: the lines
// of its blocks and statements, kept by the loader for messages that say where
// something is and for the checks of ostrel-tool. Nothing the engine draws or
// moves reads it.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct Poly;

enum class PlaceKind { World, Sector, Object, Poly };

const char *placekindname(PlaceKind kind);  // "world", "sector", "object", "poly"

// A block, or the poly statement, the loader is in.
struct Place {
  PlaceKind kind;
  std::string name;
  int32_t line;         // of its keyword
  bool closed = false;  // a block whose "}" was read
};

constexpr size_t SKIPPEDKEPT = 40;  // characters kept of skipped text

struct SkippedText {
  std::string keyword;
  int32_t line;      // of the statement's keyword
  std::string text;  // what was skipped, without white space, cut short
};

struct Places {
  std::string filename;      // empty until the file was opened
  bool loaded = false;       // the whole file was read without an error
  std::vector<size_t> open;  // indices into blocks: the places being read, outermost first
  std::vector<Place>
      blocks;  // every world, sector and object block and poly statement, in file order
  // The line of the statement that made each poly of a sector or an object
  // definition, in the order noted (a later note of a poly wins); kept in a
  // list rather than a table, since a large world notes hundreds of thousands
  // and only the checks look one up. Sorted by poly up to polyssorted.
  std::vector<std::pair<const Poly *, int32_t>> polys;
  size_t polyssorted = 0;
  std::vector<int32_t> lights;  // line of each light's statement, by its index
  int32_t viewpointline = 0;    // 0: the file has no viewpoint line
  int32_t opencomment = 0;      // line of a "/*" comment that runs to the end of the file
  // Statements whose ";" came only after more text (the start of that text
  // kept): a ";" left out, so that the next statement was skipped.
  std::vector<SkippedText> skipped;
};
extern Places places;

void resetplaces();

// The loader enters a place at its keyword, and leaves it at its end; a block
// left through its "}" is closed. An error leaves the places open, so that they
// still say where it happened.
void enterplace(PlaceKind kind, const std::string &name, int32_t line);
void leaveplace(bool closed);

// The innermost open place, or nullptr at the top level.
const Place *innermostplace();

// What the next statement of a sector or object block adds, and noting it:
// polys (both lists of the current sector, or the current object's) and lights.
struct StatementMark {
  Poly *polys = nullptr, *bounds = nullptr;
  int32_t lights = 0;
  int32_t line = 0;
};
StatementMark markstatement(int32_t line);
void notestatement(const StatementMark &mark);

// The line of the statement that made a poly; 0 when unknown.
int32_t polyline(const Poly *poly);
