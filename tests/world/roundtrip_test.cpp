// Every world the project keeps (the demo worlds, the test fixtures and the
// regression corpus) that loads is written, loaded again and written again:
// the written file must load, give the same model but for what writing drops
// (texsize), and write back byte for byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "world/prepare.h"
#include "worldfile.h"

namespace {

namespace fs = std::filesystem;

// The model as text: what the file holds and a reload must give back.
class Description {
 public:
  std::string of() {
    out_.str("");
    for (const World *w = model.worldlist; w; w = w->next) {
      out_ << "world " << w->name << (w == model.curworld ? " current" : "") << "\n";
      for (const Sector *s = w->sectors; s; s = s->next) {
        out_ << " sector " << s->name << "\n";
        polys(s->bounds, "  bound ");
        polys(s->polys, "  poly ");
      }
    }
    for (int32_t i = 0; i < model.lightcount; i++) {
      const Light &l = model.lights[i];
      out_ << "light " << l.x << " " << l.y << " " << l.z << " " << l.distance << " " << l.intensity
           << " " << int(l.r) << " " << int(l.g) << " " << int(l.b) << "\n";
    }
    for (const Object *o = model.objects; o; o = o->next) {
      out_ << "object " << o->name << "\n";
      polys(o->polys, "  poly ");
    }
    for (const PutObject *p = model.putobjects; p; p = p->next)
      out_ << "putobject " << p->name << " " << p->objname << " " << p->pos->x << " " << p->pos->y
           << " " << p->pos->z << (p->object ? " linked" : "") << "\n";
    for (const ScriptUse &use : scriptuses.list)
      out_ << "objectscript " << use.file << " " << use.putobject << " " << use.name << "\n";
    return out_.str();
  }

 private:
  void polys(const Poly *p, const char *kind) {
    for (; p; p = p->next) {
      out_ << kind << p->name << " type " << p->type << " texture " << p->texture << " grid "
           << p->gridu << " " << p->gridv << " portal " << (p->portal ? p->portal->name : "-");
      for (int32_t i = 0; i < p->count; i++) {
        const Point *c = p->points ? p->points[i] : nullptr;
        if (c) out_ << " (" << c->x << " " << c->y << " " << c->z << ")";
      }
      out_ << "\n";
    }
  }

  std::ostringstream out_;
};

struct Loaded {
  std::string failure;  // empty when the file loaded
  std::string model;
};

// Loaded and linked as the engine's start-up does.
Loaded loadlikestartup(const std::string &path) {
  resetengine();
  model.viewpoint.x = 0;
  model.viewpoint.y = -400;
  model.viewpoint.z = 0;
  Loaded loaded;
  loaded.failure = exitmessage([&] {
    loadworld(path.c_str());
    prepareworld();
  });
  if (loaded.failure == "<no exit>") {
    loaded.failure.clear();
    loaded.model = Description().of();
  }
  return loaded;
}

// The world text of a saved input: the lighting corpus starts with a byte of
// options and the viewer corpus may start with a line of keys.
std::string worldtext(const fs::path &file) {
  std::string text = readfile(file.string());
  const std::string folder = file.parent_path().filename().string();
  if (folder == "lighting" && !text.empty()) text.erase(0, 1);
  if (folder == "viewer" && text.rfind("keys:", 0) == 0) text.erase(0, text.find('\n') + 1);
  return text;
}

std::vector<fs::path> keptworlds() {
  const std::string regress = std::string(OSTREL_FIXTURES) + "/../regress/";
  std::vector<fs::path> files;
  for (const std::string &folder :
       {std::string(OSTREL_DATA), std::string(OSTREL_FIXTURES), regress + "world",
        regress + "writer", regress + "planes", regress + "viewer", regress + "lighting"})
    for (const auto &entry : fs::recursive_directory_iterator(folder))
      if (entry.is_regular_file() && entry.path().extension() == ".txt")
        files.push_back(entry.path());
  return files;
}

class RoundTrip : public WorldFile {
 protected:
  // Checks one world text; returns whether it loaded at all.
  bool check(const std::string &name, const std::string &text) {
    const std::string in = dir.write("in.txt", text);
    const Loaded first = loadlikestartup(in);
    if (!first.failure.empty()) return false;
    const std::string once = dir.file("once.txt"), twice = dir.file("twice.txt");
    EXPECT_EQ(exitmessage([&] { writeworld(once.c_str(), model.viewpoint); }), "<no exit>") << name;
    const Loaded second = loadlikestartup(once);
    EXPECT_EQ(second.failure, "") << name << ": the written world does not load";
    EXPECT_EQ(second.model, first.model) << name << ": writing changed the world";
    writeworld(twice.c_str(), model.viewpoint);
    EXPECT_EQ(readfile(twice), readfile(once)) << name << ": writing again changed the file";
    return true;
  }
};

TEST_F(RoundTrip, EveryKeptWorldThatLoadsLoadsAgainWhenWritten) {
  int loaded = 0;
  for (const fs::path &file : keptworlds())
    if (check(file.string(), worldtext(file))) loaded++;
  EXPECT_GT(loaded, 10) << "the kept worlds were not found";
}

// The second world has no sector: the loader only asks the first for one, so
// both worlds are written and the file loads again with nothing lost.
TEST_F(RoundTrip, AWorldWithoutSectorsAfterTheFirst) {
  const std::string text = "world \"a\"\n{\n  sector \"room\"\n  {\n"
                           "    box \"sectorboundary\" (0, 0, 0, 100, 100, 100, 1, 0);\n"
                           "    light pos(5, 5, 5);\n  }\n}\n"
                           "world \"b\"\n{\n}\n";
  ASSERT_TRUE(check("two worlds", text));
  const std::string written = readfile(dir.file("once.txt"));
  EXPECT_NE(written.find("world \"a\""), std::string::npos) << written;
  EXPECT_NE(written.find("}\nworld \"b\"\n{\n}\n"), std::string::npos) << written;
}

// A poly, a box and a vwall of each world, a portal across the worlds, the
// lights in the current sector, the definitions and placements in the last
// world block.
TEST_F(RoundTrip, EveryWorldIsWritten) {
  ASSERT_TRUE(check("three worlds",
                    "world \"a\"\n{\n  sector \"hall\"\n  {\n"
                    "    box \"sectorboundary\" (0, 0, 0, 800, 800, 800, 1, 0);\n"
                    "    vwall \"cellar\" (0, 0, 1, 0, 0, 800, 13, 0);\n  }\n}\n"
                    "world \"b\"\n{\n  sector \"cellar\"\n  {\n"
                    "    box \"sectorboundary\" (0, 0, 0, 800, 800, 800, 1, 0);\n"
                    "    light pos(1, 2, 3);\n    putobject \"p\" \"crate\" (1, 2, 3);\n  }\n"
                    "  object \"crate\"\n  {\n    box \"side\" (0, 0, 0, 1, 1, 1, 1, 4);\n  }\n"
                    "  objectscript \"turn.oas\" \"p\" \"turner\";\n}\n"
                    "world \"c\"\n{\n  sector \"attic\"\n  {\n"
                    "    box \"sectorboundary\" (0, 0, 0, 800, 800, 800, 1, 0);\n  }\n}\n"));
}

// A model the loader would refuse (a first world without a sector, which only
// the editor can make) is not written: the old file stays.
TEST_F(RoundTrip, AModelThatWouldNotLoadIsNotWritten) {
  addworld(startsectorout("empty"));
  const std::string out = dir.write("out.txt", "old");
  EXPECT_EQ(exitmessage([&] { writeworld(out.c_str(), Point{}); }),
            "(writeworld) World empty has no sector, so the file would not load; the world was "
            "not written");
  EXPECT_EQ(readfile(out), "old");
}

// A name across a line break is refused with the poly's own message, in every
// statement that names something; a name after a line break still reads.
TEST_F(RoundTrip, NamesDoNotSpanLines) {
  const std::string head = "world \"w\"\n{\n  sector \"s\"\n  {\n";
  const std::string tail = "  }\n}\n";
  for (const std::string &statement : {std::string("box \"cr\nate\" (0, 0, 0, 1, 1, 1, 1, 0);"),
                                       std::string("vwall \"cr\nate\" (0, 0, 1, 0, 0, 1, 1, 0);"),
                                       std::string("putobject \"cr\nate\" \"thing\" (0, 0, 0);"),
                                       std::string("putobject \"p\" \"cr\nate\" (0, 0, 0);")}) {
    EXPECT_EQ(failure(head + "    " + statement + "\n" + tail),
              "<abort> Name without closing quote in " + path() +
                  " at line 5 : 'cr'\nAborting due to error")
        << statement;
  }
  EXPECT_EQ(failure(head + "    box\n \"crate\" (0, 0, 0, 1, 1, 1, 1, 0);\n" + tail), "<no exit>");
}

}  // namespace
