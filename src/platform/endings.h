// Endings that come from outside the program: a signal (Ctrl+C in the
// terminal, SIGTERM, SIGHUP), the window's close request, and a display that
// went away. None of them ends the run where it arrives: each is recorded
// here, and the loops look once a frame, on the main thread, and end through
// the program's own ending.
#pragma once

#include <string>

namespace platform {

// Catches SIGINT, SIGTERM and SIGHUP: the first of them is recorded; one
// more after it ends the program at once as the signal would have (for a run
// stuck where no loop looks).
void catchsignals();

// The signal asked for the ending, or 0.
int endingsignal();
// Whether the window's close button (the window manager's close request) was
// pressed since the last takeclose(); closeasked() leaves it standing.
bool closeasked();
bool takeclose();
// Whether the display (the X connection, or the window) was lost.
bool displaylost();

// Recording the events, for the back ends and for tests.
void asksignal(int signal);
void askclose();
// what: what was lost ("the window was destroyed"), said after "The display
// was lost: ".
void losedisplay(const char *what);
// Forgets every recorded event (tests).
void resetendings();

// The name of a signal the program catches ("SIGINT"), else "signal N".
std::string signalname(int signal);

// What a lost display writes before the program goes: set by whoever holds
// work a user would lose (the editor), cleared when it ends. It returns the
// text to add after "the display was lost" (where the work went), and must
// not touch the display.
using LostDisplayRescue = std::string (*)();
void onlostdisplay(LostDisplayRescue rescue);

// Called by a lost display's handler on any thread: when the main thread is
// not this one, it is given a moment to notice the loss at its next frame
// and end the run itself; otherwise (or when it does not) this thread writes
// the rescue, prints one line and ends the program with status 1 without
// running destructors (other threads still run, some of them blocked on the
// dead connection).
[[noreturn]] void endforlostdisplay(const char *what);

// The main thread's part: true once when it takes the ending over from the
// handler (it then unwinds, writes the rescue itself and ends through
// exitforlostdisplay); false when the handler has taken it, and the main
// thread must leave the world alone: it waits for the handler to end the run.
bool takelostdisplay();
// What the handler said was lost ("the window was destroyed").
std::string lostwhat();
// The main thread's end once it has unwound: the line printed, status 1, no
// destructors.
[[noreturn]] void exitforlostdisplay(const std::string &line);

}  // namespace platform
