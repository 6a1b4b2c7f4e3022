// The timedemo's frame hashes: with OSTREL_FRAMEHASH=FILE in the environment,
// the timedemo writes one line a shown frame to FILE, "FRAME HASH" (the frame's
// number from 0 and a 64-bit FNV-1a hash of its pixels in hex), so two builds or
// two settings are compared frame by frame with one diff. The frame-rate
// read-out's corner (FRAMEHASHSKIPROWS rows of FRAMEHASHSKIPCOLUMNS columns at
// the top left) is left out: it shows how fast the run went, not what was drawn.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// Room for the read-out's widest number (11 glyphs of 8 pixels, 8 rows high).
constexpr int FRAMEHASHSKIPROWS = 8;
constexpr int FRAMEHASHSKIPCOLUMNS = 88;

// The hash of width x height pixels (rows pitch bytes apart) with the read-out's
// corner left out.
uint64_t framehash(const uint8_t *pixels, int32_t pitch, int32_t width, int32_t height);

// The file the hashes go to, named by OSTREL_FRAMEHASH; none when it is unset
// or empty. A file that cannot be written ends the run with a status exit
// naming it.
class FrameHashFile {
 public:
  FrameHashFile();
  ~FrameHashFile();
  FrameHashFile(const FrameHashFile &) = delete;
  FrameHashFile &operator=(const FrameHashFile &) = delete;

  bool wanted() const { return file != nullptr; }
  // Writes the frame's line (nothing when not wanted).
  void add(int frame, const uint8_t *pixels, int32_t pitch, int32_t width, int32_t height);
  // Flushes and closes the file; a failed write ends the run with a status exit.
  void finish();

 private:
  std::string name;
  FILE *file = nullptr;
};
