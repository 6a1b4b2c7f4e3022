// Frame pacing for the interactive loops (the viewer, the editor): each frame
// lasts at least 1/maxfps seconds, so that the per-frame steps of walking and
// turning give the same speed on every machine. The wait sleeps on the
// platform's fine clock; the 91-tick clock of the frame-rate read-out is left
// alone. maxfps 0 (configuration key "maxfps") means no wait at all.
#pragma once

// Marks the start of a loop's first frame. With a cap, the threads that wait
// for each frame's work sleep between frames from now on (platform/pacing.h).
void startpacing();

// Called once at the end of every frame: sleeps until 1/maxfps seconds have
// passed since the frame began, then marks the start of the next frame. A
// frame that took longer does not shorten the next one. Without startpacing()
// the first call only marks the start.
void paceframe();

// Microseconds a frame lasts at least at the given rate (0 for no cap).
long long frameperiod(int maxfps);
