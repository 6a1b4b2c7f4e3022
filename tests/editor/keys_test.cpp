// The editor's key names are the scan codes the platform layer reports.
#include <allegro.h>

#include "editor/keys.h"

static_assert(editorkeys::D == KEY_D);
static_assert(editorkeys::P == KEY_P);
static_assert(editorkeys::T == KEY_T);
static_assert(editorkeys::W == KEY_W);
static_assert(editorkeys::ESC == KEY_ESC);
static_assert(editorkeys::INSERT == KEY_INSERT);
static_assert(editorkeys::DEL == KEY_DEL);
static_assert(editorkeys::LSHIFT == KEY_LSHIFT);
