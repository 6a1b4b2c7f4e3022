#include "world/loader.h"

#include <algorithm>
#include <array>
#include <string>

#include "core/construct.h"
#include "core/files.h"
#include "core/statusexit.h"
#include "core/world.h"
#include "world/places.h"
#include "world/reader.h"
#include "world/scriptuses.h"
#include "world/values.h"

// Block and statement readers, each called after its keyword was read; only
// the loader calls them.
static void readviewpoint();
static void readglobals();
static void readdefine();
static void assignglobal();
static void readworld();
static void readsector();
static void readobject();
static void readvertex();
static void readvariables();
static void assignvariable();
static void Loadpoly();
static void readlight();
static void readbox();
static void readvwall();
static void readputobject();
// objectscript "FILE" "PLACEMENT" "NAME" ; in a world block.
static void readobjectscript();

namespace {

constexpr int MAXGRID = 256;  // light map nodes of a poly across or down

// Closes the file however the reading ends.
struct FileGuard {
  ~FileGuard() {
    if (reader.infile) std::fclose(reader.infile);
    reader.infile = nullptr;
  }
};

// Object mode lasts exactly as long as an "object" block.
struct ObjectMode {
  ObjectMode() { construction.objectmode = true; }
  ~ObjectMode() { construction.objectmode = false; }
};

std::string checkedname(const std::string &name, int longest = NAMESIZE - 1) {
  // A name ends at a NUL wherever it is kept as text, so one that holds a
  // NUL would be another name once written.
  if (name.find('\0') != std::string::npos) {
    std::string shown;
    for (char c : name) shown += c == '\0' ? std::string("\\0") : std::string(1, c);
    readerfault("Name holding a NUL byte", " : '" + shown + "'");
  }
  if (name.size() > static_cast<size_t>(longest))
    readerfault("Name longer than " + std::to_string(longest) + " characters", " : '" + name + "'");
  return name;
}

// A name read from the file: everything before the opening quote on the
// keyword's line is dropped. Both quotes must stand on that line, so that a
// name left unquoted is not taken from a later statement.
std::string readquoted(int longest = NAMESIZE - 1) {
  if (!readuptoonline('"')) readerfault("Name without quotes", " : '" + reader.linebuf + "'");
  if (!readuptoonline('"'))
    readerfault("Name without closing quote", " : '" + reader.linebuf + "'");
  return checkedname(reader.linebuf, longest);
}

// A name cut from the line buffer. The buffer may run over lines, but a name
// may not: a poly keeps no line break in its name, and a box, vwall or
// placement is refused as the poly would be, so that it is not written as a
// poly line that cannot be read.
std::string cutname() {
  quotedname();
  const size_t linebreak = reader.token.find('\n');
  if (linebreak != std::string::npos)
    readerfault("Name without closing quote", " : '" + reader.token.substr(0, linebreak) + "'");
  return checkedname(reader.token);
}

// count numbers of linebuf separated by ",", each evaluated.
template <size_t N>
std::array<int32_t, N> readnumbers(const char *what) {
  std::array<int32_t, N> numbers{};
  const std::string text = reader.linebuf;
  for (size_t i = 0; i < N; i++) {
    if (!nexttoken(',') || reader.token.empty())
      readerfault(std::string(what) + " needs " + std::to_string(N) + " numbers",
                  " : '" + text + "'");
    numbers[i] = evaluate(reader.token);
  }
  return numbers;
}

// Coordinates beyond MAXCOORDINATE are a fault of the file, named with its line.
int32_t coordinate(int64_t value, const char *statement) {
  if (value < -MAXCOORDINATE || value > MAXCOORDINATE)
    readerfault("Coordinate " + std::to_string(value) + " is outside -" +
                    std::to_string(MAXCOORDINATE) + " to " + std::to_string(MAXCOORDINATE),
                std::string(" : ") + statement + " '" + reader.linebuf + "'");
  return static_cast<int32_t>(value);
}

// A texture number outside the sheet is a fault of the file, named with the
// line of the statement that gives it.
int32_t texturenumber(int32_t value, const std::string &statement) {
  if (value < 0 || value >= TEXTURECOUNT)
    readerfault("Texture " + std::to_string(value) + " is outside the texture sheet (0 to " +
                    std::to_string(TEXTURECOUNT - 1) + ")",
                " : " + statement);
  return value;
}

template <size_t N>
void coordinates(const std::array<int32_t, N> &values, size_t count, const char *statement) {
  for (size_t i = 0; i < count; i++) coordinate(values[i], statement);
}

// The end of a vertex, box, vwall or putobject statement: everything up to its
// ";" is dropped. Text there means the ";" was left out and the next statement
// went with it; the places keep it for the checks of the tool.
void skipstatementend(const char *keyword) {
  std::string skipped;
  const int32_t line = reader.wordline;
  skipuptokeeping(';', skipped, SKIPPEDKEPT);
  if (!skipped.empty()) places.skipped.push_back({keyword, line, skipped});
}

void place(Poly *poly) {
  if (construction.objectmode) addobjectpoly(model.curobject, poly);
  else addpoly(model.cursector, poly);
}

// The commands of a "poly" or "light" statement: name ( arguments ) ...; a
// trailing word without "(" is ignored.
template <typename Execute>
void runcommands(Execute execute) {
  const int32_t length = static_cast<int32_t>(reader.linebuf.size());
  while (reader.linepos < length) {
    nexttokenset("(;");
    if (reader.linepos >= length) return;
    const std::string command = reader.token;
    execute(command);
  }
}

int32_t argument() {
  nexttokenset(")");
  return evaluate(reader.token);
}

void loadvtx(Poly *poly) {
  std::array<int32_t, MAXCORNERS> indices{};
  int count = 0;
  while (!justread(')') && nexttokenset(",)")) {
    const int32_t index = evaluate(reader.token);
    if (count == MAXCORNERS)
      readerfault("Too many corners (at most " + std::to_string(MAXCORNERS) + ")",
                  " : poly '" + std::string(poly->name) + "'");
    indices[count++] = index;
  }
  for (int i = 0; i < count; i++)
    if (indices[i] < 0 || indices[i] >= values.vertexcount)
      readerfault("Vertex index " + std::to_string(indices[i]) + " is outside the " +
                      std::to_string(values.vertexcount) + " vertices of the block",
                  " : poly '" + std::string(poly->name) + "'");
  allocatecorners(poly, count, "(loadvtx) not enough memory to init points!!!");
  beginpoly(poly);
  for (int i = 0; i < count; i++) {
    const Vertex &v = values.vertices[indices[i]];
    addpoint(v.x, v.y, v.z);
  }
}

// Whether the "{" stands on the world line after the name. Reading the name
// took the whole line, so text after such a "{" would be lost: it is refused.
bool openedonworldline() {
  const std::string &line = reader.linebuf;
  const size_t from = reader.linepos < 0 ? 0 : static_cast<size_t>(reader.linepos);
  const size_t brace = from < line.size() ? line.find('{', from) : std::string::npos;
  if (brace == std::string::npos) return false;
  if (line.find_first_not_of(" \t", brace + 1) != std::string::npos)
    readerfault("Text after { on the world line", " : '" + line + "'");
  return true;
}

void skipscript() {
  emptyblock();
  skipupto('}');
}

// The contents of a "sector" (or, with objectblock, an "object") block up to
// its "}"; false when the file ended first.
bool readblock(bool objectblock) {
  while (readword()) {
    const std::string word = reader.word;
    if (word == "}") return true;
    if (skipcomment()) continue;
    const StatementMark mark = markstatement(reader.wordline);
    if (word == "vertex") readvertex();
    else if (word == "variable") readvariables();
    else if (findnamed(values.variables, word)) assignvariable();
    else if (word == "poly") Loadpoly();
    else if (!objectblock && word == "light") readlight();
    else if (word == "box") readbox();
    else if (!objectblock && word == "putobject") readputobject();
    else if (word == "vwall") readvwall();
    else readerabort("Unknown Command : '" + word + "'\n");
    notestatement(mark);
  }
  return false;
}

}  // namespace

void loadworld(const char *filename) {
  resetreader();
  resetvalues();
  resetplaces();
  resetscriptuses();
  scriptuses.worldfile = filename;
  if (const char *what = notaregularfile(filename))
    statusexit("%s is %s, not a world file", filename, what);
  reader.infile = std::fopen(filename, "r");
  if (!reader.infile)
    statusexit("Could not find world files %s --Check name and try again", filename);
  reader.filename = filename;
  places.filename = filename;
  const FileGuard guard;
  while (readword()) {
    const std::string word = reader.word;
    if (word == "}") break;
    if (word == "origin") skipupto('\n');
    else if (word == "viewpoint") readviewpoint();
    else if (word == "#define") readdefine();
    else if (word == "world") readworld();
    else if (word == "global") readglobals();
    else if (findnamed(values.globals, word)) assignglobal();
    else readerabort("(world) Unknown Command : '" + word + "'\n");
  }
  places.loaded = true;
}

void readviewpoint() {
  places.viewpointline = reader.wordline;
  readupto('\n');
  const auto xyz = readnumbers<3>("viewpoint");
  coordinates(xyz, 3, "viewpoint");
  model.viewpoint.x = xyz[0];
  model.viewpoint.y = xyz[1];
  model.viewpoint.z = xyz[2];
}

void readglobals() {
  readupto('\n');
  while (nexttoken(';'))
    if (!reader.token.empty()) addnamed(values.globals, reader.token, 0, "global");
}

void readdefine() {
  const int32_t line = reader.wordline;
  const auto missing = [line](const std::string &detail) {
    reader.wordline = line;
    readerfault("#define needs a name and a value", detail);
  };
  if (!readword()) missing("");
  const std::string name = reader.word;
  if (!readword()) missing(" : '" + name + "'");
  const int32_t value = evaluateglobal(reader.word);
  addnamed(values.globals, name, value, "global", DEFINENAMESIZE);
}

void assignglobal() {
  const std::string name = reader.word;
  skipupto('=');
  readupto(';');
  nexttoken(';');
  const int32_t value = evaluateglobal(reader.token);
  findnamed(values.globals, name)->value = value;
}

void readworld() {
  readupto('\n');
  const std::string name = cutname();
  addworld(startsectorout(name.c_str()));
  enterplace(PlaceKind::World, name, reader.wordline);
  if (!openedonworldline()) skipupto('{');
  while (readword()) {
    const std::string word = reader.word;
    if (word == "}") return leaveplace(true);
    if (skipcomment()) continue;
    if (word == "sector" || word == "outsector") readsector();
    else if (word == "script") skipscript();
    else if (word == "object") readobject();
    else if (word == "objectscript") readobjectscript();
    else if (findnamed(values.globals, word)) assignglobal();
    else readerabort("(wld) Unknown Command : '" + word + "'\n");
  }
  leaveplace(false);
}

void readsector() {
  const std::string name = readquoted();
  emptyblock();
  addsector(model.curworld, startserctor(name.c_str()));
  enterplace(PlaceKind::Sector, name, reader.wordline);
  skipupto('{');
  leaveplace(readblock(false));
}

void readobject() {
  const std::string name = readquoted();
  emptyblock();
  addobject(startobject(name.c_str()));
  enterplace(PlaceKind::Object, name, reader.wordline);
  skipupto('{');
  const ObjectMode objectmode;
  leaveplace(readblock(true));
}

void readvertex() {
  skipupto('(');
  readupto(')');
  const auto xyz = readnumbers<3>("vertex");
  coordinates(xyz, 3, "vertex");
  addvertex(xyz[0], xyz[1], xyz[2]);
  skipstatementend("vertex");
}

void readvariables() {
  readupto(';');
  while (nexttoken(','))
    if (!reader.token.empty()) addnamed(values.variables, reader.token, 0, "variable");
}

void assignvariable() {
  const std::string name = reader.word;
  skipupto('=');
  readupto(';');
  nexttoken(';');
  const int32_t value = evaluate(reader.token);
  findnamed(values.variables, name)->value = value;
}

// A light grid has 2 to MAXGRID nodes across and down.
static int32_t gridsize(int32_t nodes, const Poly *poly) {
  if (nodes < 2 || nodes > MAXGRID)
    readerfault("A light grid needs 2 to " + std::to_string(MAXGRID) + " nodes each way",
                " : poly '" + std::string(poly->name) + "' grid " + std::to_string(nodes));
  return nodes;
}

void Loadpoly() {
  const std::string name = readquoted();
  enterplace(PlaceKind::Poly, name, reader.wordline);
  Poly *poly = newpoly(name.c_str(), 0, POLY_WALL, 0, "Loadpoly");
  poly->texsize = 80;
  beginpoly(poly);
  place(poly);
  readupto(';');
  runcommands([poly](const std::string &command) {
    if (command == "vertex") {
      loadvtx(poly);
    } else if (command == "grid") {
      loadnums(2);
      poly->gridu = gridsize(reader.numbers[0], poly);
      poly->gridv = gridsize(reader.numbers[1], poly);
    } else if (command == "texsize") {
      poly->texsize = argument();
      if (poly->texsize == 0)
        readerfault("A texsize of 0", " : poly '" + std::string(poly->name) + "'");
    } else if (command == "type") {
      poly->type = argument();
    } else if (command == "texture") {
      poly->texture = texturenumber(argument(), "poly '" + std::string(poly->name) + "'");
    } else if (command == "plane") {
      nexttokenset(")");
    } else {
      readerabort("(poly) Unknown Command : '" + command + "'\n");
    }
  });
  leaveplace(true);
}

void readlight() {
  Light *light = newlight();
  *light = Light{};
  light->sector = model.cursector;  // the sector block being read
  light->distance = 1000;
  light->intensity = 23;
  light->r = light->g = light->b = 43;
  readupto(';');
  runcommands([light](const std::string &command) {
    if (command == "pos") {
      loadnums(3);
      coordinates(reader.numbers, 3, "light");
      light->x = reader.numbers[0];
      light->y = reader.numbers[1];
      light->z = reader.numbers[2];
    } else if (command == "color") {
      loadnums(3);
      light->r = static_cast<uint8_t>(std::clamp(reader.numbers[0], 0, 63));
      light->g = static_cast<uint8_t>(std::clamp(reader.numbers[1], 0, 63));
      light->b = static_cast<uint8_t>(std::clamp(reader.numbers[2], 0, 63));
    } else if (command == "distance") {
      light->distance = argument();
      if (light->distance < 1)
        readerfault("A light's distance must be at least 1",
                    " : distance(" + std::to_string(light->distance) + ")");
    } else if (command == "intensity") {
      light->intensity = std::clamp(argument(), 0, 127);
    } else {
      readerabort("(LIGHT) Unknown Command : '" + command + "'\n");
    }
  });
  model.lightcount++;
}

void readbox() {
  readupto('(');
  const std::string name = cutname();
  readupto(')');
  const auto n = readnumbers<8>("box");
  coordinates(n, 6, "box");
  texturenumber(n[7], "box '" + name + "'");
  makebox(name.c_str(), n[0], n[1], n[2], n[3], n[4], n[5], n[6], n[7]);
  skipstatementend("box");
}

void readvwall() {
  readupto('(');
  const std::string name = cutname();
  readupto(')');
  const auto n = readnumbers<8>("vwall");
  // x1, z1, x2, z2 count in wall units; y1, y2 are world units.
  for (size_t i = 0; i < 4; i++) coordinate(int64_t(n[i]) * construction.wallunit, "vwall");
  coordinate(n[4], "vwall");
  coordinate(n[5], "vwall");
  texturenumber(n[7], "vwall '" + name + "'");
  makevwall(name.c_str(), n[0], n[1], n[2], n[3], n[4], n[5], n[6], n[7]);
  skipstatementend("vwall");
}

void readputobject() {
  readupto('(');
  const std::string name = cutname();
  const std::string objname = cutname();
  readupto(')');
  const auto xyz = readnumbers<3>("putobject");
  coordinates(xyz, 3, "putobject");
  Point p;
  p.x = xyz[0];
  p.y = xyz[1];
  p.z = xyz[2];
  place(createpoly4(name.c_str(), p, p, p, p, POLY_OBJECT_MARKER, 1));
  makeputobject(name.c_str(), objname.c_str(), p.x, p.y, p.z);
  skipstatementend("putobject");
}

void readobjectscript() {
  const int32_t line = reader.wordline;
  const std::string file = readquoted(SCRIPTFILESIZE);
  const std::string putobject = readquoted();
  const std::string name = readquoted();
  if (!readuptoonline(';') || reader.linebuf.find_first_not_of(" \t") != std::string::npos)
    readerfault("objectscript needs its three names and a ; on one line",
                " : '" + reader.linebuf + "'");
  addscriptuse(file, putobject, name, line);
}
