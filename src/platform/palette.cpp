#include "platform/palette.h"

#include <allegro.h>

#include <cstring>

#include "platform/state.h"
#include "platform/xscreen.h"

namespace platform {

void setdac(const uint8_t palette[768]) {
  std::memcpy(state.dac, palette, sizeof state.dac);
  if (state.backend == Backend::Allegro && state.initialised) {
    PALETTE pal;
    for (int i = 0; i < 256; i++) {
      pal[i].r = palette[i * 3] & 63;
      pal[i].g = palette[i * 3 + 1] & 63;
      pal[i].b = palette[i * 3 + 2] & 63;
      pal[i].filler = 0;
    }
    // The driver shows its own copy of the screen again in the new colours,
    // converting it into the image it puts: the display must be done with the
    // image put last before it is written again.
    if (state.xbands) {
      xscreen::settle();
      xscreen::sync(state.shadow->line, state.shadow->w, state.scale, state.shadow->h);
    }
    set_palette(pal);
  }
}

const uint8_t *currentdac() { return state.dac; }

}  // namespace platform
