#include "platform/allegro/xscreen.h"

#include <allegro.h>

// The fields of the X11 driver read here are the library's internals, laid
// out as release 4.4 has them; any other release presents through the plain
// blit.
#if ALLEGRO_VERSION == 4 && ALLEGRO_SUB_VERSION == 4
#define OSTREL_XSCREEN 1
#else
#define OSTREL_XSCREEN 0
#endif

#if OSTREL_XSCREEN
#include <X11/Xlib-xcb.h>
#include <xalleg.h>
#include <xcb/xcb.h>

#include <dlfcn.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/allegro/state.h"
#include "platform/display.h"
#include "platform/imageturns.h"
#include "platform/pacing.h"
#include "platform/workers.h"

namespace platform::xscreen {

namespace {

// Three images, the driver's own and two more of the same kind, when the
// bands convert the picture themselves: the bands write one while the display
// has the other two queued, so a frame waits only for the put three frames
// back, and the display goes from one put to the next without waiting for us
// to hear that the one before was taken.
struct Image {
  XImage *ximage = nullptr;
  std::vector<unsigned char *> rows;
  XShmSegmentInfo info{};  // an image of ours in shared memory: its segment
};

// The put runs on a thread of the worker pool. Sending the request wakes the
// display server, and the system often runs the woken server on the sender's
// core straight away, so whoever sends it may sit out the server's whole copy
// of the picture; the frame loop goes on meanwhile. Behind each put goes a
// round trip of its own, whose reply means the display has read the image put
// before it.
constexpr auto WATCHFAST = std::chrono::microseconds(50);
constexpr auto WATCHLONG = std::chrono::microseconds(500);

// With one thread of ours (`threads = 1`) the caller puts the frames itself:
// it sends each put without waiting, and waits for the display to take it
// only when it sends the next one, so the display's copy of a frame overlaps
// the drawing of the next as it does from the put loop. Only the frame loop's
// thread then touches the turns.
struct Putter {
  Crew crew;
  std::mutex lock;
  std::condition_variable changed;
  bool here = false;      // puts are sent from the caller, not the put loop
  bool running = false;   // the put loop is on the pool (only the frame loop's thread reads it)
  ImageTurns turns;       // under lock
  bool sleeping = false;  // under lock: the put loop waits on `changed`
  // Under lock: the round trips behind the puts sent and not yet taken, oldest first.
  std::deque<unsigned int> transit;
  bool stopping = false;  // under lock
  // Puts asked for, as the put loop watches for them without the lock.
  std::atomic<long> asks{0};
  ~Putter() { stop(); }

  // The put of one image, on its way when this returns; with a round trip
  // behind it, the round trip's sequence number.
  static unsigned int send(int image, bool roundtrip);

  // Waits for the display to take every put sent from the caller.
  void takenhere() {
    if (!turns.intransit()) return;
    XLOCK();
    XSync(_xwin.display, False);
    XUNLOCK();
    while (turns.intransit()) turns.wastaken();
  }

  // The put loop sends every put asked for as soon as it may, and between
  // sends waits for the reply to the oldest put's round trip, which marks that
  // put taken. At full speed the display holds a put queued while the loop
  // waits for the reply to the one before, and the reply (or the connection's
  // end: a display that has gone answers at once, with nothing) wakes it.
  // Only with nothing in transit does it watch, then sleep, until the next
  // put is asked for.
  void run() {
    xcb_connection_t *connection = XGetXCBConnection(_xwin.display);
    std::unique_lock<std::mutex> hold(lock);
    for (;;) {
      if (turns.waiting()) {
        const int image = turns.tosend();
        hold.unlock();
        const unsigned int roundtrip = send(image, true);
        hold.lock();
        turns.wassent();
        transit.push_back(roundtrip);
        continue;
      }
      if (!transit.empty()) {
        const unsigned int roundtrip = transit.front();
        hold.unlock();
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus_cookie_t{roundtrip},
                                            nullptr));
        hold.lock();
        transit.pop_front();
        turns.wastaken();
        changed.notify_all();
        continue;
      }
      if (stopping) return;
      if (!paced()) {
        // Waking a sleeping thread costs the waker its core for a while (the
        // system tends to run the woken thread there at once), so while frames
        // come as fast as they can the loop first watches for the next put for
        // as long as frames usually take; paced, the next one is milliseconds
        // away, and it sleeps at once.
        const long handled = asks.load(std::memory_order_relaxed);
        hold.unlock();
        watchfor([&] { return asks.load(std::memory_order_acquire) != handled; }, WATCHFAST,
                 WATCHLONG);
        hold.lock();
        if (turns.waiting()) continue;
      }
      sleeping = true;
      changed.wait(hold, [this] { return turns.waiting() || stopping; });
      sleeping = false;
    }
  }

  void start(int images) {
    const std::lock_guard<std::mutex> hold(lock);
    turns.reset(images);
    transit.clear();
  }

  // The image the bands write next.
  int writing() {
    const std::lock_guard<std::mutex> hold(lock);
    return turns.writing();
  }

  void ask() {
    if (here) {
      takenhere();  // the put before, sent a frame ago
      turns.ask();
      send(turns.tosend(), false);
      turns.wassent();
      return;
    }
    if (!running) {
      running = true;
      crew.add([this] { run(); });
    }
    bool wake = false;
    {
      const std::lock_guard<std::mutex> hold(lock);
      turns.ask();
      asks.fetch_add(1, std::memory_order_release);
      wake = sleeping;
    }
    if (wake) changed.notify_all();
  }

  // True when the next frame's image may be written now.
  bool writablenow() {
    if (here) return turns.writable();
    if (!running) return true;
    const std::lock_guard<std::mutex> hold(lock);
    return turns.writable();
  }

  // Returns once the next frame's image may be written.
  void ready() {
    if (here && !turns.writable()) takenhere();
    if (!running) return;
    std::unique_lock<std::mutex> hold(lock);
    changed.wait(hold, [this] { return turns.writable(); });
  }

  // Returns once every put asked for is taken.
  void drain() {
    if (here) takenhere();
    if (!running) return;
    std::unique_lock<std::mutex> hold(lock);
    changed.wait(hold, [this] { return turns.drained(); });
  }

  void stop() {
    if (!running) return;
    {
      const std::lock_guard<std::mutex> hold(lock);
      stopping = true;
    }
    changed.notify_all();
    crew.wait();
    running = false;
    stopping = false;
  }
};

// What the window's picture keeps from frame to frame.
struct Presenter {
  Image images[ImageTurns::MAXIMAGES];
  int count = 1;       // images in turn; above 1, the bands write them themselves
  int back = 0;        // the image the bands write this frame (set before they start)
  bool unput = false;  // nothing put yet: the driver may have put image 0 itself
  unsigned char **drivrows = nullptr;  // the driver's own row table, given back at the end
  Putter putter;
  // The driver converts an 8-bit screen for a 32-bit display through a table
  // of 256 pixels that it keeps up to date with the palette. When that table
  // can be found, and the driver's own conversion of every index is shown to
  // match it, the bands look pixels up in it themselves, writing them past the
  // cache: the display server read the image last, from another core.
  int **pixeltable = nullptr;
};
Presenter presenter;

bool ownimages() { return presenter.count > 1; }

void pointrows(Image &image) {
  image.rows.resize(size_t(image.ximage->height));
  for (int y = 0; y < image.ximage->height; y++)
    image.rows[size_t(y)] = reinterpret_cast<unsigned char *>(image.ximage->data) +
                            size_t(y) * size_t(image.ximage->bytes_per_line);
}

// The second image in the driver's own kind: shared memory when the driver
// puts through it, else a plain image.
XImage *makesharedimage(const XImage *like, XShmSegmentInfo &info) {
  XImage *image = XShmCreateImage(_xwin.display, _xwin.visual, unsigned(like->depth), ZPixmap,
                                  nullptr, &info, unsigned(like->width), unsigned(like->height));
  if (!image) return nullptr;
  info.shmid =
      shmget(IPC_PRIVATE, size_t(image->bytes_per_line) * size_t(image->height), IPC_CREAT | 0600);
  info.shmaddr = info.shmid < 0 ? reinterpret_cast<char *>(-1)
                                : static_cast<char *>(shmat(info.shmid, nullptr, 0));
  if (info.shmaddr == reinterpret_cast<char *>(-1)) {
    if (info.shmid >= 0) shmctl(info.shmid, IPC_RMID, nullptr);
    XDestroyImage(image);
    return nullptr;
  }
  image->data = info.shmaddr;
  info.readOnly = False;
  const bool attached = XShmAttach(_xwin.display, &info);
  XSync(_xwin.display, False);
  shmctl(info.shmid, IPC_RMID, nullptr);  // gone once both sides detach
  if (!attached) {
    shmdt(info.shmaddr);
    image->data = nullptr;
    XDestroyImage(image);
    return nullptr;
  }
  return image;
}

XImage *makeplainimage(const XImage *like) {
  char *data =
      static_cast<char *>(std::malloc(size_t(like->bytes_per_line) * size_t(like->height)));
  if (!data) return nullptr;
  XImage *image = XCreateImage(_xwin.display, _xwin.visual, unsigned(like->depth), ZPixmap, 0, data,
                               unsigned(like->width), unsigned(like->height), like->bitmap_pad,
                               like->bytes_per_line);
  if (!image) std::free(data);
  return image;  // destroying it frees the pixels
}

// One of our images given back.
void freeimage(Image &made) {
  XImage *image = made.ximage;
  XShmSegmentInfo info = made.info;
  made = Image{};
  if (!image) return;
  if (_xwin.use_shm) {
    XShmDetach(_xwin.display, &info);
    XSync(_xwin.display, False);
    shmdt(info.shmaddr);
    image->data = nullptr;
  }
  XDestroyImage(image);
}

// Our images (all but the driver's own, image 0) given back.
void dropimages() {
  for (int k = 1; k < ImageTurns::MAXIMAGES; k++) freeimage(presenter.images[k]);
}

// Called with the display locked. The images in turn: the driver's own and as
// many more of its kind, up to MAXIMAGES, as can be made; 1 when none can.
int makeimages() {
  const XImage *like = _xwin.ximage;
  presenter.images[0].ximage = _xwin.ximage;
  pointrows(presenter.images[0]);
  presenter.drivrows = _xwin.buffer_line;
  int count = 1;
  for (; count < ImageTurns::MAXIMAGES; count++) {
    Image &made = presenter.images[count];
    made.ximage = _xwin.use_shm ? makesharedimage(like, made.info) : makeplainimage(like);
    if (!made.ximage) break;
    if (made.ximage->bytes_per_line != like->bytes_per_line ||
        made.ximage->bits_per_pixel != like->bits_per_pixel) {
      freeimage(made);
      break;
    }
    pointrows(made);
  }
  if (count == 1) presenter.images[0] = Image{};
  return count;
}

// The driver's own image and rows made current again, ours freed.
// Called with the display locked and no put waiting.
void endimages() {
  if (!ownimages()) return;
  _xwin.ximage = presenter.images[0].ximage;
  _xwin.buffer_line = presenter.drivrows;
  dropimages();
  presenter.images[0] = Image{};
  presenter.count = 1;
  presenter.unput = false;
  presenter.back = 0;
}

// The rows the bands write: the image to be put next.
unsigned char **backrows() {
  return ownimages() ? presenter.images[presenter.back].rows.data() : _xwin.buffer_line;
}

unsigned int Putter::send(int image, bool roundtrip) {
  XLOCK();
  if (ownimages()) {
    // The driver shows its image again on its own (a palette change, an
    // exposed window): it must be the one last put.
    _xwin.ximage = presenter.images[image].ximage;
    _xwin.buffer_line = presenter.images[image].rows.data();
  }
  _xwin_window_redrawer(0, 0, SCREEN_W, SCREEN_H);
  unsigned int sequence = 0;
  if (roundtrip) {
    // Asked on the library's own connection, so the round trip's request
    // follows the put's on the wire; sending it sends the put too.
    xcb_connection_t *connection = XGetXCBConnection(_xwin.display);
    sequence = xcb_get_input_focus(connection).sequence;
    xcb_flush(connection);
  } else {
    XFlush(_xwin.display);
  }
  XUNLOCK();
  return sequence;
}

bool probetable() {
  presenter.pixeltable = nullptr;
  if (!_xwin.screen_to_buffer || !_xwin.buffer_line || _xwin.ximage->bits_per_pixel != 32)
    return false;
  int **table = static_cast<int **>(dlsym(RTLD_DEFAULT, "_colorconv_indexed_palette"));
  const int width = SCREEN_W, rows = (256 + width - 1) / width;
  if (!table || rows > SCREEN_H) return false;
  PALETTE saved, probe;
  get_palette(saved);
  // Colour 0 is left as it is: the whole new screen is colour 0, and the
  // driver shows it again when the palette is set.
  probe[0] = saved[0];
  for (int i = 1; i < 256; i++) {
    probe[i].r = static_cast<unsigned char>(i & 63);
    probe[i].g = static_cast<unsigned char>((i * 5 + 17) & 63);
    probe[i].b = static_cast<unsigned char>(63 - (i >> 2));
    probe[i].filler = 0;
  }
  set_palette(probe);
  for (int i = 0; i < 256; i++)
    _xwin.screen_line[i / width][i % width] = static_cast<unsigned char>(i);
  _xwin.screen_to_buffer(0, 0, width, rows);
  bool same = *table != nullptr;
  for (int i = 0; same && i < 256; i++) {
    const uint32_t *image = reinterpret_cast<const uint32_t *>(_xwin.buffer_line[i / width]);
    same = image[i % width] == static_cast<uint32_t>((*table)[i]);
  }
  for (int y = 0; y < rows; y++)
    for (int x = 0; x < width; x++) _xwin.screen_line[y][x] = 0;
  set_palette(saved);  // converts and shows the whole screen again
  if (same) presenter.pixeltable = table;
  return same;
}

// One picture row looked up into `scale` rows of the image, each pixel a
// scale-wide run. Each pixel is looked up once and written to all its rows.
void lookuprow(const unsigned char *from, int width, int scale, int y, const int *table,
               unsigned char *const *image) {
  const int out = width * scale;
  uint32_t *to[MAXSCALE];
  for (int k = 0; k < scale; k++) to[k] = reinterpret_cast<uint32_t *>(image[y * scale + k]);
  int x = 0;
#if defined(__SSE2__)
  // Rows of one image are aligned alike when their pitch is a multiple of 16 bytes.
  const bool alike =
      scale == 1 ||
      ((reinterpret_cast<uintptr_t>(to[1]) - reinterpret_cast<uintptr_t>(to[0])) & 15) == 0;
  if (scale == 1) {
    uint32_t *row = to[0];
    for (; x < out && (reinterpret_cast<uintptr_t>(row + x) & 15); x++)
      row[x] = uint32_t(table[from[x]]);
    for (; x + 4 <= out; x += 4)
      _mm_stream_si128(reinterpret_cast<__m128i *>(row + x),
                       _mm_set_epi32(table[from[x + 3]], table[from[x + 2]], table[from[x + 1]],
                                     table[from[x]]));
  } else if (scale == 2 && alike) {
    uint32_t *upper = to[0], *lower = to[1];
    for (; x < out && (reinterpret_cast<uintptr_t>(upper + x) & 15); x++)
      upper[x] = lower[x] = uint32_t(table[from[x / 2]]);
    // Image rows start 16-byte aligned in practice (shared memory, malloc), so x
    // is even here and each vector holds two picture pixels.
    for (; (x & 1) == 0 && x + 4 <= out; x += 4) {
      const int left = table[from[x / 2]], right = table[from[x / 2 + 1]];
      const __m128i pixels = _mm_set_epi32(right, right, left, left);
      _mm_stream_si128(reinterpret_cast<__m128i *>(upper + x), pixels);
      _mm_stream_si128(reinterpret_cast<__m128i *>(lower + x), pixels);
    }
  }
#endif
  for (; x < out; x++) {
    const uint32_t pixel = uint32_t(table[from[x / scale]]);
    for (int k = 0; k < scale; k++) to[k][x] = pixel;
  }
}

}  // namespace

bool usable() {
  const bool driver = gfx_driver && gfx_driver->id == GFX_XWINDOWS && screen && _xwin.display &&
                      _xwin.window != None && _xwin.ximage && _xwin.screen_line &&
                      _xwin.screen_line[0] && screen->line[0] == _xwin.screen_line[0] &&
                      _xwin_window_redrawer && _xwin.scroll_x == 0 && _xwin.scroll_y == 0 &&
                      _xwin.virtual_width == SCREEN_W && _xwin.virtual_height == SCREEN_H &&
                      _xwin.screen_width == SCREEN_W && _xwin.screen_height == SCREEN_H;
  if (driver && probetable()) {
    XLOCK();
    presenter.count = makeimages();
    presenter.unput = ownimages();
    XUNLOCK();
  }
  presenter.putter.start(presenter.count);
  presenter.back = 0;
  return driver;
}

void show(unsigned char *const *rows, int width, int scale, int y0, int y1) {
  if (y1 <= y0) return;
  if (presenter.pixeltable && *presenter.pixeltable) {
    const int *table = *presenter.pixeltable;
    unsigned char *const *image = backrows();
    for (int y = y0; y < y1; y++) lookuprow(rows[y], width, scale, y, table, image);
#if defined(__SSE2__)
    _mm_sfence();
#endif
    return;
  }
  for (int y = y0; y < y1; y++) widenrow(rows[y], width, scale, _xwin.screen_line + y * scale);
  // Without a conversion the screen's rows are the image's own.
  if (_xwin.screen_to_buffer) _xwin.screen_to_buffer(0, y0 * scale, SCREEN_W, (y1 - y0) * scale);
}

void sync(unsigned char *const *rows, int width, int scale, int height) {
  if (!presenter.pixeltable) return;  // the bands keep it up to date themselves
  for (int y = 0; y < height; y++) widenrow(rows[y], width, scale, _xwin.screen_line + y * scale);
}

void settle() {
  presenter.putter.drain();
  XLOCK();
  XSync(_xwin.display, False);
  XUNLOCK();
  presenter.back = presenter.putter.writing();
}

void ready() {
  if (!ownimages() || presenter.unput) {
    settle();
    return;
  }
  presenter.putter.ready();
  presenter.back = presenter.putter.writing();
}

bool mustwait() { return !ownimages() || presenter.unput || !presenter.putter.writablenow(); }

void put() {
  presenter.putter.ask();
  presenter.unput = false;
}

void putfromcaller(bool here) {
  if (presenter.putter.here == here) return;
  presenter.putter.drain();
  presenter.putter.stop();
  presenter.putter.here = here;
}

void stop() {
  presenter.putter.drain();
  presenter.putter.stop();
  XLOCK();
  endimages();
  XUNLOCK();
  presenter.putter.start(1);
}

}  // namespace platform::xscreen

#else

namespace platform::xscreen {

bool usable() { return false; }
void show(unsigned char *const *, int, int, int, int) {}
void sync(unsigned char *const *, int, int, int) {}
void settle() {}
void ready() {}
bool mustwait() { return true; }
void put() {}
void putfromcaller(bool) {}
void stop() {}

}  // namespace platform::xscreen

#endif
