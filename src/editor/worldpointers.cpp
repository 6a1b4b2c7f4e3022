/*
 * Builds the table that gives outside code access to pointers into the world, each with its rule
 * for a rebuild. Entries hold the addresses of the pointer variables, not their current values, so
 * the table is built once and still sees later changes.
 */
#include "editor/worldpointers.h"

#include "core/construct.h"
#include "editor/editor.h"
#include "render/render.h"

namespace {

// Taken by reference, so that &at is the caller's variable rather than a local copy.
WorldPointer sector(const char *name, Follow follow, Sector *&at) {
  return {name, follow, &at, nullptr};
}
WorldPointer poly(const char *name, Follow follow, Poly *&at) {
  return {name, follow, nullptr, &at};
}

}  // namespace

const std::vector<WorldPointer> &worldpointers() {
  static const std::vector<WorldPointer> table{
      sector("model.cursector", Follow::step, model.cursector),
      sector("render.viewsector", Follow::place, render.viewsector),
      poly("render.aimpoly", Follow::place, render.aimpoly),
      // Nothing fills a poly between turns.
      poly("construction.curpoly", Follow::forget, construction.curpoly),
      poly("construction.texref", Follow::forget, construction.texref),
      poly("editor.deleted", Follow::step, editor.deleted),
      poly("editor.deletedtail", Follow::step, editor.deletedtail),
  };
  return table;
}
