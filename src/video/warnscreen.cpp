#include "video/warnscreen.h"

#include "core/statusexit.h"

// Placeholder until the picture subsystem lands.
void warnscreen() {
  statusexit("Now that you got that load ostrel.cfg, and just look at it!!!\nI did this because everyone kept asking me bout obvious cfg file stuff.");
}
