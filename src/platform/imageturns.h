// Which image a frame writes, and which image each put sends, when the
// display keeps up to MAXIMAGES images in turn and puts them from another
// thread. A put is first sent (the request is on its way) and later taken
// (the display has read the image). A frame may write an image only once
// every put of that image has been taken; with n images in turn that is every
// put but the last n - 1, so the display may hold two puts queued while the
// frame loop writes a third image, and it never waits between puts for the
// putting thread to hear that the one before was taken.
//
// The class only keeps count: the caller holds the lock that the frame loop
// and the putting threads share.
#pragma once

namespace platform {

class ImageTurns {
 public:
  static constexpr int MAXIMAGES = 3;

  // Starts over with `count` images (1 to MAXIMAGES) and nothing put.
  void reset(int count) {
    images = count < 1 ? 1 : count > MAXIMAGES ? MAXIMAGES : count;
    back = 0;
    asked = sent = taken = 0;
    for (int &o : order) o = 0;
  }

  int count() const { return images; }

  // The frame loop's side.
  int writing() const { return back; }
  // True once the image writing() names may be written: no put of it untaken.
  bool writable() const { return taken >= asked - (images - 1); }
  // The frame written into writing() is handed to the putter; the next frame
  // writes the next image.
  void ask() {
    order[asked % MAXIMAGES] = back;
    asked++;
    back = (back + 1) % images;
  }
  // True once every put asked for is taken.
  bool drained() const { return taken >= asked; }

  // The putting threads' side.
  bool waiting() const { return sent < asked; }
  // The image of the oldest put not yet sent (while waiting()).
  int tosend() const { return order[sent % MAXIMAGES]; }
  void wassent() { sent++; }
  // True while a sent put has not been taken.
  bool intransit() const { return taken < sent; }
  void wastaken() { taken++; }

 private:
  int images = 1;
  int back = 0;
  long asked = 0, sent = 0, taken = 0;
  int order[MAXIMAGES] = {0, 0, 0};  // the image of put n at order[n % MAXIMAGES]
};

}  // namespace platform
