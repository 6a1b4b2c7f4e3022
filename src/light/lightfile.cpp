/*
 * Turns the current world's light maps into a byte stream and back. lightfilebytes and
 * loadlightfile walk sectors and polys in the same list order and skip the same polys through
 * stored, so the two must change together: the stream holds no names or offsets, only counts and
 * grid sizes to check against. Saving builds all bytes in memory before a file is opened; loading
 * reads straight into the maps, so a late mismatch comes after earlier polys were filled.
 */
#include "light/lightfile.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "core/settings.h"
#include "core/statusexit.h"
#include "core/world.h"
#include "light/lightmap.h"

const char *const LIGHTFILE_MISMATCH =
    "Compiled world file does not correspond to current world, recompile it with saveworld "
    "file option!!!";
const char *const LIGHTFILE_MISSING = "Cannot load alm file, recompile it with savefile option!!!";

namespace {

struct FileCloser {
  void operator()(FILE *f) const { std::fclose(f); }
};
using File = std::unique_ptr<FILE, FileCloser>;

// Portals take light too but get no record, so their maps are neither saved nor loaded.
bool stored(const Poly *poly) { return poly->type == POLY_WALL || poly->type == POLY_SEETHROUGH; }

// Lowest byte first whatever the machine's own order: 300 goes out as 44, 1, 0, 0.
void put32(std::vector<uint8_t> &out, int32_t value) {
  const uint32_t v = static_cast<uint32_t>(value);
  for (int k = 0; k < 4; k++) out.push_back(static_cast<uint8_t>(v >> (8 * k)));
}

void putmap(std::vector<uint8_t> &out, const uint8_t *map, size_t n, uint8_t fill) {
  if (map) out.insert(out.end(), map, map + n);
  else out.insert(out.end(), n, fill);
}

bool get32(FILE *file, int32_t &value) {
  uint8_t b[4];
  if (std::fread(b, 1, 4, file) != 4) return false;
  value = static_cast<int32_t>(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 |
                               uint32_t(b[3]) << 24);
  return true;
}

}  // namespace

std::vector<uint8_t> lightfilebytes() {
  std::vector<uint8_t> out;
  if (!model.curworld) return out;
  for (const Sector *s = model.curworld->sectors; s; s = s->next) {
    put32(out, polycount(s));
    for (const Poly *p = s->polys; p; p = p->next) {
      if (!stored(p)) continue;
      // A 4 by 3 grid takes 8 bytes for its sizes and 4 * 12 for its maps, 56 in all.
      put32(out, p->gridu);
      put32(out, p->gridv);
      const size_t n = size_t(p->gridu) * size_t(p->gridv);
      putmap(out, p->lightmap, n, static_cast<uint8_t>(settings.ambience));
      // lightmap decides for all four maps: without it the colours are written as zeros, just as
      // allocatemaps would start them.
      putmap(out, p->lightmap ? p->lmr : nullptr, n, 0);
      putmap(out, p->lightmap ? p->lmg : nullptr, n, 0);
      putmap(out, p->lightmap ? p->lmb : nullptr, n, 0);
    }
  }
  return out;
}

bool writelightfile(const char *filename) {
  const std::vector<uint8_t> bytes = lightfilebytes();
  const std::string temporary = std::string(filename) + ".tmp";
  FILE *file = std::fopen(temporary.c_str(), "wb");
  if (!file) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // fclose stands before ok so the file is closed even after a short write; its result counts
  // because buffered bytes may fail only here.
  ok = std::fclose(file) == 0 && ok;
  if (ok) ok = std::rename(temporary.c_str(), filename) == 0;
  if (!ok) std::remove(temporary.c_str());
  return ok;
}

void savelightfile(const char *filename) {
  if (!writelightfile(filename)) statusexit("Cannot save alm file!!!");
  statusdone("Done saving world!!!");
}

void loadlightfile(const char *filename) {
  File file(std::fopen(filename, "rb"));
  if (!file) statusexit("%s", LIGHTFILE_MISSING);
  const auto mismatch = [&file]() {
    file.reset();
    statusexit("%s", LIGHTFILE_MISMATCH);
  };
  for (Sector *s = model.curworld ? model.curworld->sectors : nullptr; s; s = s->next) {
    int32_t count = 0;
    if (!get32(file.get(), count) || count != polycount(s)) mismatch();
    for (Poly *p = s->polys; p; p = p->next) {
      if (!stored(p)) continue;
      int32_t gu = 0, gv = 0;
      if (!get32(file.get(), gu) || !get32(file.get(), gv)) mismatch();
      if (gu != p->gridu || gv != p->gridv) mismatch();
      if (!p->lightmap) allocatemaps(p, settings.ambience);
      const size_t n = size_t(gu) * size_t(gv);
      // The order must match the putmap calls in lightfilebytes.
      for (uint8_t *map : {p->lightmap, p->lmr, p->lmg, p->lmb})
        if (std::fread(map, 1, n, file.get()) != n) mismatch();
      p->relight = 1;
    }
  }
  if (std::fgetc(file.get()) != EOF) mismatch();
}
