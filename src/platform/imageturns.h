// Which image a frame writes, and which image each put sends, when the
// display keeps one or two images and puts them from another thread. A frame
// may write an image only once every put of that image has been sent; with
// two images in turn that is every put but the last one.
//
// The class only keeps count: the caller holds the lock that the frame loop
// and the putting thread share.
#pragma once

namespace platform {

class ImageTurns {
 public:
  // Starts over with `images` images (1 or 2) and nothing put.
  void reset(int count) {
    images = count == 2 ? 2 : 1;
    back = 0;
    asked = sent = 0;
    order[0] = order[1] = 0;
  }

  // The frame loop's side.
  int writing() const { return back; }
  // True once the image writing() names may be written: no put of it unsent.
  bool writable() const { return sent >= asked - (images - 1); }
  // The frame written into writing() is handed to the putter; the next frame
  // writes the other image.
  void ask() {
    order[asked % 2] = back;
    asked++;
    if (images == 2) back ^= 1;
  }
  // True once every put asked for is sent.
  bool drained() const { return sent >= asked; }

  // The putting thread's side.
  bool waiting() const { return sent < asked; }
  // The image of the oldest put not yet sent (while waiting()).
  int tosend() const { return order[sent % 2]; }
  void wassent() { sent++; }

 private:
  int images = 1;
  int back = 0;
  long asked = 0, sent = 0;
  int order[2] = {0, 0};  // the image of put n at order[n % 2]
};

}  // namespace platform
