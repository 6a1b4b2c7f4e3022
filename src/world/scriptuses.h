// The world file's "objectscript" statements: which script file animates which
// placement under which name. The loader records them; the start-up sequence
// compiles them once the world is loaded and linked, so a placement may stand
// after its statement, and the writer writes them back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr int SCRIPTFILESIZE = 127;  // longest script file name of a statement

struct ScriptUse {
  std::string file;       // as written, relative to the world file's folder
  std::string putobject;  // the placement's name
  std::string name;       // the name the compiled script gets
  int32_t line = 0;       // of the statement in the world file
};

struct ScriptUses {
  std::vector<ScriptUse> list;
  int32_t compiling = -1;  // index of the statement being compiled; -1 when none
  std::string worldfile;   // the file the statements were read from
};
extern ScriptUses scriptuses;

void resetscriptuses();
void addscriptuse(const std::string &file, const std::string &putobject, const std::string &name,
                  int32_t line);

// The file a statement names, as the program opens it: a relative name is
// taken from the folder of the world file.
std::string scriptpath(const std::string &file, const std::string &worldfile);

// The name to write for a statement's file into outfile so that it names the
// same file as it did in the world file it was read from.
std::string scriptnamefor(const std::string &file, const std::string &outfile);
