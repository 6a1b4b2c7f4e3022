// The endings that come from outside (platform/endings.h) as the loops see
// them: once a frame, on the main thread.
#pragma once

// A signal ends the run here, through a status exit of 128 + the signal's
// number; a lost display through a status exit that marks it, which main
// ends without touching the display. Otherwise returns whether the window's
// close was asked: the loop then ends as Escape would end it.
bool endingasked();

// The status of a run ended by a signal.
constexpr int signalstatus(int signal) { return 128 + signal; }
