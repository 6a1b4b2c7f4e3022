// The X11 window's own picture, filled band by band (internal to the Allegro
// back end). Built for the release of the library whose driver it knows; with
// any other, usable() is false and frames go through the plain blit.
//
// Allegro's windowed X driver keeps the 8-bit screen in memory and, on every
// blit to it, converts the changed rows into an X image in the display's own
// pixel format and puts that image on the window, all on the calling thread.
// Here the bands convert their own rows into that image, each band at the same
// time as the others, and one put shows the lot. The picture is the driver's
// to the bit, palette included: only who does the work, and when, changes.
#pragma once

namespace platform::xscreen {

// Whether the screen of the mode just set can be filled this way (the X11
// windowed driver, unscrolled); otherwise frames go through a blit.
bool usable();

// Rows [y0, y1) of an 8-bit picture (row y at rows[y], width pixels each)
// put into the window's image, each pixel a scale x scale block, in the
// display's own pixel format. Different rows may be done at the same time on
// different threads.
void show(unsigned char *const *rows, int width, int scale, int y0, int y1);

// Allegro's own 8-bit copy of the window made the picture's again, when show()
// does not keep it up to date itself: before the driver converts that copy on
// its own, as it does when the palette changes.
void sync(unsigned char *const *rows, int width, int scale, int height);

// Waits until the display has taken every image put, so any may be written
// again (the driver's own conversion of the whole screen included).
void settle();

// Waits until the image the next show() writes may be written: the display
// has taken it. With three images in turn that is the put three frames back.
void ready();

// True when ready() would wait: the image the next show() writes has not been
// taken yet, or is the one the display was last given (no image of our own
// could be made).
bool mustwait();

// Puts the whole image on the window and sends it to the display, on a
// thread of the worker pool or, after putfromcaller(true), from the caller
// without waiting for the display to take it: the caller goes on at once.
void put();

// Whether put() sends from the calling thread (one thread of ours) rather than
// from a thread of the worker pool (the default). Puts asked for before are
// sent and taken first.
void putfromcaller(bool here);

// Sends the put still waiting and ends the put's job (before the mode changes
// or the display closes).
void stop();

}  // namespace platform::xscreen
