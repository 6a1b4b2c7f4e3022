// The live authoring loop: with the configuration key "watch" (or --watch),
// the viewer looks at the world file, the script files it names and its
// light file a few times a second, and when one of them has changed on disk
// (and stayed so for one look) it loads the world again between two frames.
// The camera stays where it stands, moved into the nearest sector when its
// own is gone. A file that does not load keeps the world that was running;
// its message, with the file and line, stays over the picture and is printed
// on the console until a good file comes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What one look at a file saw: its change time and size, or that it is gone.
struct FileMark {
  bool exists = false;
  int64_t seconds = 0, nanoseconds = 0, size = 0;
  bool operator==(const FileMark &o) const {
    return exists == o.exists && seconds == o.seconds && nanoseconds == o.nanoseconds &&
           size == o.size;
  }
  bool operator!=(const FileMark &o) const { return !(*this == o); }
};
FileMark markof(const std::string &path);

struct WatchedFile {
  std::string path;
  FileMark loaded;  // as it was when the running world was loaded from it
  FileMark seen;    // at the last look
};

// How the last reload lit the world.
enum class ReloadLight { None, File, Compiled };

struct WatchState {
  bool on = false;
  std::vector<WatchedFile> files;  // the world, its scripts, the light file
  int64_t nextlook = 0;            // microseconds: the clock of the next look
  int32_t reloads = 0;             // good reloads so far
  int32_t failures = 0;            // loads that failed so far
  std::vector<std::string> error;  // the last failed load's message lines, until a good one
  std::string note;                // a short note over the picture
  int64_t noteuntil = 0;
  ReloadLight light = ReloadLight::None;
  bool tell = true;  // each reload told on the console
};
extern WatchState watch;

void resetwatch();

// Notes the files of the world just loaded as they stand now.
void startwatching();

// Once a frame of the viewer, between frames: looks at the files when it is
// time, and reloads when one changed and stayed so since the last look.
void watchturn();

// The whole reload, now, whatever the files' marks: true when the new world
// runs, false when its load failed and the old world runs on (the message
// then stands in watch.error). worldchanged says whether the world or its
// scripts changed (the light file alone otherwise).
bool reloadworld(bool worldchanged);

// The error's lines and the note over the frame being recorded.
void recordwatchtext();
