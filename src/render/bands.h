// The band workers of the back end: a pool made once, parked between frames
// and joined on every ending. Band k of n is rows k * H / n to (k + 1) * H / n - 1;
// the calling thread draws band 0 itself.
#pragma once

constexpr int MAXTHREADS = 16;

// threads: 1 draws everything on the calling thread; 0 takes one per
// hardware thread, up to MAXTHREADS. Any pool made before is stopped first.
void startbands(int threads);
// Joins the workers; the back end then draws on the calling thread.
void stopbands();
// How many bands a frame is split into (1 without a pool).
int bandcount();
// Fills the frame from the frame list, band by band, and returns when every
// band is done.
void runbands();
