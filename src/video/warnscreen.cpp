/*
 * Shows the warning picture at 320x200 with a pixel bouncing over it until a key is waiting or an
 * ending is asked for, then ends the run with a message.
 */
#include "video/warnscreen.h"

#include "core/outside.h"
#include "core/settings.h"
#include "core/statusexit.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "platform/input.h"
#include "video/pcx.h"
#include "video/video.h"

void bouncepixel(BouncingPixel &p, uint8_t *screen) {
  const int32_t *row = frameview.rowoffset;
  // Erased before the look-ahead, which tests each axis on its own and turns only the blocked one.
  screen[row[p.y] + p.x] = 0;
  if (screen[row[p.y] + p.x + p.dx]) p.dx = -p.dx;
  else p.x += p.dx;
  if (screen[row[p.y + p.dy] + p.x]) p.dy = -p.dy;
  else p.y += p.dy;
  screen[row[p.y] + p.x] = 2;
  // Turning at 1 and 318, or 1 and 198, keeps the next look-ahead on the 320x200 screen.
  if (p.x < 2 || p.x > 317) p.dx = -p.dx;
  if (p.y < 2 || p.y > 197) p.dy = -p.dy;
}

void warnscreen() {
  settings.screenwidth = 320;
  settings.screenheight = 200;
  setvideomode();
  const size_t capacity = static_cast<size_t>(platform::screenwidth()) * platform::screenheight();
  loadpcx("warn.pcx", video.screen, capacity);
  platform::removekeyboard();

  BouncingPixel pixel;
  while (!platform::keywaiting() && !endingasked()) {
    bouncepixel(pixel, video.screen);
    platform::refreshscreen();
    platform::delayms(30);
  }
  statusdone("Now that you got that load ostrel.cfg, and just look at it!!!\n"
             "I did this because everyone kept asking me bout obvious cfg file stuff.");
}
