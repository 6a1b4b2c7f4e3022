// Whether the frame loop paces its frames (a frame-rate cap): then the threads
// that wait for the next frame's work (the band workers, the display's put
// loop) sleep until it comes instead of watching for it. Watching answers
// within microseconds and pays when frames follow each other at once; at a
// cap the next frame is milliseconds away and watching only burns the cores.
#pragma once

namespace platform {

// period: the frames' period in microseconds when paced (0 when not known).
void setpaced(bool paced, long long period = 0);
bool paced();
// The period given with the pacing; 0 when frames are not paced.
long long paceperiod();

}  // namespace platform
