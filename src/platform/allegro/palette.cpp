#include "platform/palette.h"

#include <cstring>

#include "platform/allegro/state.h"
#include "platform/allegro/xscreen.h"

namespace platform {

void setdac(const uint8_t palette[768]) {
  std::memcpy(platformstate.dac, palette, sizeof platformstate.dac);
  if (!platformstate.initialised) return;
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
  if (allegrostate.xbands) {
    BITMAP *shadow = allegrostate.shadow;
    xscreen::settle();
    xscreen::sync(shadow->line, shadow->w, platformstate.scale, shadow->h);
  }
  set_palette(pal);
}

}  // namespace platform
