// The start-up sequence and the endings of a run.
#pragma once

#include <string>

#include "app/commandline.h"
#include "platform/platform.h"

// How a run ended: the text to print on standard output (the status exit's
// message, banner and hint, or a reader's abort text and a line break) and
// the exit status.
struct Ending {
  std::string output;
  int status = 0;
};

// Runs the program from the first start-up step to its ending, then performs
// the shutdown.
Ending runengine(const Launch &launch = Launch{});

// The steps of the start-up sequence; ends by throwing StatusExit or
// SyntaxAbort, never by returning normally.
[[noreturn]] void startup(const Launch &launch);

// The settings of a run: the configuration (the one named, beside the world
// or in the current folder), the command line's keys after it, and the world
// and light file names; a light file that would be the world file itself ends
// the run when lighting would read or write it.
void configure(const Launch &launch);

// The start-up's tables and buffers (loadtables), then the texture sheet and
// the program palette from "textest3.pcx".
void loadassets();

struct Settings;
// The band count the start-up starts the bands with: "threads", or for 0 the
// CPUs less those the display keeps busy (0 leaves that to startbands), and
// less one more in a timedemo (see startup.cpp).
int bandsfor(const Settings &s);

// Shutdown in order: display to text mode, keyboard status byte, worlds,
// scripts, frame buffer and tables. Safe to call more than once.
void shutdownprogram();

// What a status exit prints: the message, two line breaks, the banner.
std::string statusreport(const std::string &message);
