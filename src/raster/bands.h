// The band workers of the back end: jobs on the process's worker pool, parked
// between frames and stopped on every ending. A frame is cut into chunks of
// whole rows that the workers and the calling thread take one at a time until
// none are left; between frames, a job of independent pieces is handed out the
// same way.
#pragma once

#include <cstdint>
#include <functional>

constexpr int MAXTHREADS = 16;

// threads: 1 draws everything on the calling thread; 0 takes one per CPU
// this process may run on, less the CPUs the display keeps busy (see
// platform::displaycores), up to MAXTHREADS. Bands started before are stopped
// first.
void startbands(int threads);
// The bands of threads 0 on a process that may run on `usable` CPUs, of which
// the display keeps `display` busy: the rest, at least 1, at most MAXTHREADS.
int automaticbands(int usable, int display);
// Stops the workers and waits for them; the back end then draws on the
// calling thread.
void stopbands();
// How many bands a frame is split into (1 without a pool).
int bandcount();
// With on, each band counts the time it spends taking and running the chunks
// of hand-outs (frames and pieces), from 0; off stops counting.
void timebands(bool on);
// The time the workers (bands 1 and up) have counted, summed: what they did
// not wait for. A count taken while a hand-out runs may be short by it.
int64_t workerbusynanoseconds();
// Fills the frame from the frame list, chunk by chunk, and returns when every
// chunk is done. With present, each chunk's rows are also made ready for the
// display as soon as they are drawn, and once the display has taken the frame
// before, the bands finish showing their rows (the caller then puts the frame
// on the display).
void runbands(bool present = false);
// Runs piece(0) .. piece(pieces - 1) on the bands' workers and the calling
// thread, each exactly once and in no set order, and returns when all have
// returned; with one band, in order on the calling thread. For the thread
// that draws the frames, between frames: the pieces must be independent of
// one another and must not hand out work themselves. A piece that throws
// stops the job as platform::Pieces says, and its exception is thrown again
// here; the bands go on drawing frames.
void runonbands(int pieces, const std::function<void(int)> &piece);

// Seams for the tests of the stop's hand-over, unset in the program (set them
// only while no bands run). woke(band): a worker has the generation it waited
// for and is about to look at the stop flag; leaving(band): it saw the flag
// and returns; midstop(): stopbands between raising the flag and moving the
// generation on.
struct BandSeams {
  std::function<void(int band)> woke, leaving;
  std::function<void()> midstop;
};
extern BandSeams bandseams;
