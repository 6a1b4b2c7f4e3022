// Program-wide settings, given their defaults at start-up and changed by the
// configuration file.
#pragma once

#include <cstdint>
#include <string>

constexpr int NAMESIZE = 20;  // name fields: 19 characters and the terminator
// The world and light file names hold a world named on the command line by
// its path (the configuration's "world" keeps to NAMESIZE).
constexpr int PATHSIZE = 4096;

struct Settings {
  int32_t screenwidth;
  int32_t screenheight;
  int32_t editor;
  int32_t dolight;
  int32_t blankwld;
  int32_t loadlight;
  int32_t savelight;
  int32_t calctruelight;
  int32_t docoloredlight;
  int32_t doshadetable;
  int32_t domixtable;
  int32_t dorgbtable;
  int32_t ambience;
  int32_t disclamer;
  int32_t lightr, lightg, lightb;
  int32_t lightintensity;
  int32_t dodynamic;
  int32_t
      threads;  // band workers drawing a frame: 0 one per CPU the process may run on (at most 16)
  int32_t maxfps;         // frames a second at most in the interactive loops, 0: no cap
  int32_t scale;          // window pixels per frame pixel each way; 0: the largest that fits
  int32_t fullscreen;     // non-zero: the window fills the desktop, the frame in its middle
  int32_t timedemo;       // frames the viewer times along the camera path; 0: walk
  int32_t surfacebudget;  // megabytes of lit surfaces kept; 0 or less: no limit
  int32_t watch;          // the viewer reloads the world when its files change on disk
  int32_t autosave;       // seconds between the editor's autosaves of unsaved edits; 0: none
  int32_t shotnumber;
  char worldfile[PATHSIZE];
  char almfile[PATHSIZE];
  int32_t mousepresent;
};

extern Settings settings;

// Every setting to its default ("world.txt", 320 x 240, disclamer on, ...).
void resetsettings();

// almfile = worldfile up to the first "." after its first character, + ".alm".
void makealmname();

// The compiled light file of the world file at path: its base name up to the
// first "." after its first character, + ".alm", in the world's folder.
std::string lightfilefor(const std::string &path);

// A world named by its path (shorter than PATHSIZE): worldfile = path and
// almfile = lightfilefor(path). A light file name longer than PATHSIZE - 1
// ends the run.
void setworldpath(const std::string &path);

// Whether the two names lead to one file: the same file when both exist (a
// link, a hard link, another spelling of the path), else the same path once
// both are made absolute and resolved.
bool samefile(const std::string &a, const std::string &b);

// Ends the run when almfile would be worldfile itself (a world named
// NAME.alm is its own light file), so that lighting never reads a world as
// its light maps or writes light maps over it.
void refuseworldaslightfile();
