// The world writer: a world that loads is written, loaded again and written
// again. The written world must load; the second writing must give the first
// one's model exactly; and the first must keep the loaded world's model but
// for what writing drops (texsize and the texture coordinates that follow
// from it). Models are compared as the companion tool's dump prints them, and
// the script statements of the placements byte for byte, every byte of their
// names included.
#include <cstdlib>
#include <sstream>
#include <vector>

#include "support.h"
#include "tool/tool.h"
#include "world.h"
#include "world/scriptuses.h"

namespace {

struct Result {
  int status;
  std::string text;
};

Result run(int (*command)(int, char **), std::initializer_list<std::string> args) {
  std::vector<std::string> words(args);
  std::vector<char *> argv;
  for (auto &w : words) argv.push_back(w.data());
  int status = 0;
  const std::string text =
      fuzzsupport::capturestdout([&] { status = command(int(argv.size()), argv.data()); });
  return {status, text};
}

// No texsize, texture space or texture coordinates.
std::string comparable(const std::string &dump) {
  std::istringstream in(dump);
  std::string out, line;
  while (std::getline(in, line)) {
    if (line.find("texspace ") != std::string::npos) continue;
    const size_t t = line.find(" texsize ");
    if (t != std::string::npos) line.erase(t, line.find(" grid ", t) - t);
    const size_t u = line.find(" u ");
    if (line.find("corner ") != std::string::npos && u != std::string::npos) line.erase(u);
    out += line + "\n";
  }
  return out;
}

// The script statements of the world's placements as read: file, placement
// and name, whole.
std::vector<std::string> statements(const std::string &path) {
  std::vector<std::string> out;
  if (fuzzsupport::loadandlink(path))
    for (const ScriptUse &use : scriptuses.list)
      for (const PutObject *p = model.putobjects; p; p = p->next)
        if (use.putobject == p->name) {
          out.push_back(use.file + '\n' + use.putobject + '\n' + use.name);
          break;
        }
  freeworld();
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string in = fuzzsupport::writefile("world.txt", data, size);
  const std::string once = fuzzsupport::scratchfile("written1.txt");
  const std::string twice = fuzzsupport::scratchfile("written2.txt");
  const Result d0 = run(tooldump, {"dump", in});
  if (d0.status != 0) return 0;
  // Writing may refuse a world beyond the writer's own limits, with a message.
  if (run(toolwrite, {"write", in, once}).status != 0) return 0;
  const Result d1 = run(tooldump, {"dump", once});
  if (d1.status != 0) {
    std::fprintf(stderr, "the written world does not load:\n%s\n", d1.text.c_str());
    std::abort();
  }
  if (run(toolwrite, {"write", once, twice}).status != 0) std::abort();
  const Result d2 = run(tooldump, {"dump", twice});
  if (d2.status != 0 || d2.text != d1.text) {
    std::fprintf(stderr, "writing twice changed the world\n");
    std::abort();
  }
  if (statements(in) != statements(once)) {
    std::fprintf(stderr, "writing changed the script statements\n");
    std::abort();
  }
  if (comparable(d0.text) != comparable(d1.text)) {
    std::fprintf(stderr, "writing changed the world:\n--- loaded\n%s--- written\n%s",
                 comparable(d0.text).c_str(), comparable(d1.text).c_str());
    std::abort();
  }
  return 0;
}
