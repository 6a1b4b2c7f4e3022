// The companion tool's commands. Each runs headless and returns the exit status.
#pragma once

#include <functional>
#include <string>

int toolcheck(int argc, char **argv);        // check FILE
int tooldump(int argc, char **argv);         // dump [--texsize N] FILE
int toolwrite(int argc, char **argv);        // write IN OUT
int tooltables(int argc, char **argv);       // tables PALETTE.pcx
int toolrender(int argc, char **argv);       // render WORLD --camera ... --size ... -o OUT
int toolbench(int argc, char **argv);        // bench WORLD [--size WxH] [--frames N]
int tooleditorbench(int argc, char **argv);  // editorbench WORLD [--frames N]
int toolscript(int argc, char **argv);       // script FILE [--frames N] [--trace] [--touch F,...]
int toolmap(int argc, char **argv);          // map WORLD -o MAP.png [--size WxH] [--camera ...]
int toollight(int argc, char **argv);        // light WORLD [--shadows] [--threads N] [-o FILE]
int toolreload(int argc, char **argv);       // reload WORLD [--count N] [--size WxH]

// Defined in light.cpp: the compiled light file's name for a world file (its
// base name up to the first "." after the first character, with ".alm", in
// the world's folder), and the planes and texture spaces the lighting needs.
std::string almnamefor(const std::string &world);
void preparelighting();

// Loads a world file headless as the engine's start-up does (camera at
// 0, -400, 0; the default world when the file has no world block; portals
// linked), then runs body and returns its status. A status exit or a reader's
// abort prints exactly what the engine would print and returns 1. Defined in
// check.cpp.
int withworld(const char *filename, const std::function<int()> &body);
