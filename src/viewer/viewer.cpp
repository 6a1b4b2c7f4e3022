#include "viewer/viewer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/framepace.h"
#include "core/outside.h"
#include "core/saturate.h"
#include "core/settings.h"
#include "core/statusexit.h"
#include "core/trig.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/pacing.h"
#include "raster/raster.h"
#include "render/record.h"
#include "render/render.h"
#include "render/spot.h"
#include "script/machine.h"
#include "video/pcx.h"
#include "video/video.h"
#include "viewer/camerapath.h"
#include "viewer/collision.h"
#include "viewer/framehash.h"
#include "viewer/watch.h"

namespace key = platform::key;

MouseInput mouseinput;
ViewerState viewer;

void resetviewer() {
  viewer = ViewerState{};
  mouseinput = MouseInput{};
}

void resetviewermotion() {
  viewer.move = 0;
  mouseinput.mickeyx = mouseinput.mickeyy = 0;
}

// A frame of the loop is one frame list: opened with the clear of frame and
// depth buffer, filled by the view and the read-outs, then drawn and shown in
// one go by the bands.
static void clearbuffers() { beginframe(frametarget(), true); }

// The last light of the table follows the viewer, 1000 units ahead in the
// horizontal view direction, and its range pulses between 500 and 1500.
static void movelight() {
  Light &light = model.lights[model.lightcount - 1];
  const int yaw = model.yaw;
  light.x = truncated(trig.sintable[yaw] * 1000 + model.viewpoint.x);
  light.y = model.viewpoint.y;
  light.z = truncated(trig.costable[yaw] * 1000 + model.viewpoint.z);
  light.intensity = settings.lightintensity;
  light.r = static_cast<uint8_t>(settings.lightr);
  light.g = static_cast<uint8_t>(settings.lightg);
  light.b = static_cast<uint8_t>(settings.lightb);

  if (settings.dodynamic) {
    dynamiclight(model.lightcount - 1, insector(positionof(light), model.curworld));
  }

  viewer.phase = (viewer.phase + 50) % 2000;
  light.distance = std::abs(viewer.phase - 1000) + 500;
}

static void runscripts() {
  for (Script *s = scripts.list; s; s = s->next) runscript(s);
  for (Script *s = scripts.list; s; s = s->next)
    if (s->putobject) s->putobject->activated = 0;
}

// Every fifth frame: 100 times the frames per second over the last five frames.
static void measureframerate() {
  if (viewer.countdown <= 0) {
    viewer.countdown = 5;
    const long elapsed = platform::ticks() - viewer.framestart;
    const long h = elapsed * 10000 / platform::TICKS_PER_SECOND;
    if (h != 0) viewer.displayed = static_cast<int32_t>(5000000 / h);
    viewer.framestart = platform::ticks();
  }
}

// Where the frames of a timedemo went, summed over its frames, when
// OSTREL_BANDSTATS asks for it: the frame loop's thread moving the light and
// painting its spot, the rest of the front end (the walk, the surfaces, the
// scripts), and the fill and the present (uncapped: the wait for the frame
// before and the hand-over); beside them the band workers' busy
// time (timebands).
struct FrameParts {
  long long spot = 0, frontend = 0, fillandshow = 0;
};
static FrameParts *frameparts = nullptr;

// One frame of the loop after the viewpoint has been moved.
static void drawandshow() {
  const long long start = frameparts ? platform::microseconds() : 0;
  collision.lastviewpoint = model.viewpoint;
  // A world without lights has no light to move.
  if (model.lightcount > 0) movelight();
  const long long spotted = frameparts ? platform::microseconds() : 0;
  renderview();
  runscripts();
  measureframerate();
  recordprint(0, 0, READOUTCOLOUR, "%d", viewer.displayed);
  recordwatchtext();
  const long long recorded = frameparts ? platform::microseconds() : 0;
  // In the timedemo the next frame is recorded while this one is filled and
  // shown. Not in the loops that read keys: showing a frame ends its input
  // frame (a latched key reads as down until then), which must come before
  // the next frame reads its keys.
  if (settings.timedemo > 0) finishframelater();
  else finishframe(true);
  viewer.countdown--;
  if (frameparts) {
    frameparts->spot += spotted - start;
    frameparts->frontend += recorded - spotted;
    frameparts->fillandshow += platform::microseconds() - recorded;
  }
}

// The lines OSTREL_BANDSTATS adds to the timing: per frame, and the workers'
// share of the run spent waiting.
static std::string partsreport(const FrameParts &parts, int frames, long long micros) {
  const double f = frames > 0 ? frames : 1;
  const int workers = bandcount() - 1;
  const double busy = double(workerbusynanoseconds()) / 1000.0;
  const double idle =
      workers > 0 && micros > 0 ? 100.0 * (1.0 - busy / (double(workers) * micros)) : 0;
  char text[256];
  std::snprintf(text, sizeof text,
                "\nPer frame: %.1f us, the spot %.1f us, the rest of the front end %.1f us, "
                "the fill and the present %.1f us\nBand workers: %d, idle %.1f %% of the run",
                double(micros) / f, double(parts.spot) / f, double(parts.frontend) / f,
                double(parts.fillandshow) / f, workers, idle);
  return text;
}

// settings.timedemo frames along the camera path as fast as they come: no
// input is read and maxfps is not kept; the run ends with the timing. With
// OSTREL_FRAMEHASH set, each shown frame's hash is written too (framehash.h).
static void timedemo() {
  const int frames = settings.timedemo;
  platform::setpaced(false);  // frames as fast as they come: the workers watch
  const std::vector<CameraPlace> stops = camerapath();
  FrameHashFile hashes;
  // Each frame is hashed as it is shown, on the thread that filled it.
  int hashed = 0;
  if (hashes.wanted())
    onframeshown(
        [&](const RasterTarget &t) { hashes.add(hashed++, t.pixels, t.pitch, t.width, t.height); });
  FrameParts parts;
  const char *stats = std::getenv("OSTREL_BANDSTATS");
  if (stats && *stats) {
    frameparts = &parts;
    timebands(true);
  }
  const long long start = platform::microseconds();
  int shown = 0;
  for (; shown < frames && !endingasked(); shown++) {
    clearbuffers();
    placecamera(cameraat(stops, shown, frames));
    drawandshow();
  }
  joinframe();
  const long long micros = platform::microseconds() - start;
  onframeshown(nullptr);
  std::string report;
  if (frameparts) {
    report = partsreport(parts, shown, micros);
    timebands(false);
    frameparts = nullptr;
  }
  hashes.finish();
  const double seconds = double(micros) / 1e6;
  const double rate = seconds > 0 ? shown / seconds : 0;
  statusdone("Timed %d frames in %.3f seconds: %.1f frames per second%s", shown, seconds, rate,
             report.c_str());
}

void viewerloop() {
  viewer.framestart = platform::ticks();
  if (settings.timedemo > 0) timedemo();
  startpacing();
  while (!platform::keydown(key::escape) && !endingasked()) {
    watchturn();
    clearbuffers();
    movement();
    drawandshow();
    paceframe();
  }
  joinframe();
}

static bool outsideturn(int16_t angle) { return angle < 0 || angle > 2047; }

static int16_t turned(int16_t angle, int by) { return static_cast<int16_t>(angle + by); }

static void mousemovement() {
  readmouse();
  if (mouseinput.leftbutton) viewer.move = 100;
  if (mouseinput.rightbutton) viewer.move -= 100;
  model.pitch = turned(model.pitch, -mouseinput.mickeyy);
  model.yaw = turned(model.yaw, mouseinput.mickeyx);
}

static int currentspeed() {
  int speed = 100;
  if (platform::keydown(key::alt)) speed = 10;
  if (platform::keydown(key::lshift)) speed = 200;
  return speed;
}

static void keymovement(int speed) {
  if (platform::keydown(key::left)) model.yaw = turned(model.yaw, -speed / 3);
  if (platform::keydown(key::right)) model.yaw = turned(model.yaw, speed / 3);
  if (platform::keydown(key::up)) viewer.move = speed;
  if (platform::keydown(key::down)) viewer.move -= speed;
  if (platform::keydown(key::z)) model.pitch = turned(model.pitch, -speed / 3);
  if (platform::keydown(key::a)) model.pitch = turned(model.pitch, speed / 3);
}

static void screenshotkey() {
  if (!platform::keydown(key::p)) return;
  clearnow();  // the thumbnail goes into the frame buffer, after this frame's clear
  try {
    settings.shotnumber = savescreenshot(settings.shotnumber) + 1;
  } catch (const StatusExit &failed) {
    // Said on the console; the walk goes on.
    std::fputs(failed.message.c_str(), stdout);
    std::fflush(stdout);
  }
  platform::delayms(200);  // one press, one picture
}

static void wrapangles() {
  model.yaw = wraponce(model.yaw);
  model.pitch = wraponce(model.pitch);
  model.roll = wraponce(model.roll);
  if (outsideturn(model.yaw) || outsideturn(model.pitch) || outsideturn(model.roll))
    statusexit("ANGLE DISCRUPTENCY");
}

// Along the view direction, so looking up and walking forward climbs: where
// a move of the given length from the origin ends, truncated toward zero.
static Point alongview(const Matrix &m, const Point &origin, int32_t length) {
  Point p = origin;
  p.x = truncated(length * m[2] + origin.x);
  p.y = truncated(length * m[6] + origin.y);
  p.z = truncated(length * m[10] + origin.z);
  return p;
}

// A wall pushes only while the viewer is in front of it, so a single step as
// long as the wall distance could carry the viewer from the closest place a wall
// allows onto its plane and the next step past it. Longer moves are therefore
// made in steps of at most MAXSTEP units, each followed by its own collision.
// Each step goes as far as the whole move would have got by then, so without a
// wall in the way the viewer ends where one step of the whole length would.
constexpr int MAXSTEP = 100;

static void moveandcollide() {
  const int32_t total = viewer.move;
  const int32_t length = total < 0 ? -total : total;
  const int32_t steps =
      render.viewsector && length > MAXSTEP ? (length + MAXSTEP - 1) / MAXSTEP : 1;
  const Matrix m = viewmatrix(model.viewpoint, model.pitch, model.yaw, model.roll);
  const Point origin = model.viewpoint;
  Point reached = origin;
  for (int32_t i = 0; i < steps; i++) {
    if (i > 0) collision.lastviewpoint = model.viewpoint;
    const Point next = alongview(m, origin, total * (i + 1) / steps);
    Point &v = model.viewpoint;
    v.x = saturatedint(int64_t(v.x) + next.x - reached.x);
    v.y = saturatedint(int64_t(v.y) + next.y - reached.y);
    v.z = saturatedint(int64_t(v.z) + next.z - reached.z);
    reached = next;
    if (render.viewsector) collide(render.viewsector);
  }
}

void movement() {
  viewer.move = 0;
  if (settings.mousepresent) mousemovement();
  keymovement(currentspeed());
  screenshotkey();
  wrapangles();
  moveandcollide();
}

void readmouse() {
  mouseinput.lastmousex = mouseinput.mousex;
  mouseinput.lastmousey = mouseinput.mousey;
  const platform::MouseState m = platform::mouse();
  mouseinput.mousex = m.x;
  mouseinput.mousey = m.y;
  int mx = 0, my = 0;
  platform::mousemickeys(&mx, &my);
  mouseinput.mickeyx = mx;
  mouseinput.mickeyy = my;
  mouseinput.leftbutton = m.buttons & 1;
  mouseinput.rightbutton = (m.buttons >> 1) & 1;
  mouseinput.middlebutton = (m.buttons >> 2) & 1;
  // Clicks add up until a loop takes them, so none is lost between reads.
  const int64_t wheel = int64_t(mouseinput.wheel) + platform::mousewheel();
  mouseinput.wheel = int32_t(wheel > 1000 ? 1000 : wheel < -1000 ? -1000 : wheel);
}
