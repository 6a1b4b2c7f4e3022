// Headless frames for the render and bench commands (defined in render.cpp):
// a world prepared as the engine's start-up prepares it, drawn as the viewer
// draws it.
#pragma once

#include <string>

#include "core/statusexit.h"

#include "viewer/camerapath.h"

using ToolCamera = CameraPlace;

// "X,Y,Z,YAW,PITCH" and "WxH" (both sizes positive); false when the text is not that.
bool parsecamera(const char *text, ToolCamera &c);
bool parsesize(const char *text, int &width, int &height);
// Changes into the folder holding the textures and tables (the one given, else
// the current folder when it holds them, else the installed data); false if
// it cannot.
bool enterassets(const std::string &folder);
// threads as the configuration key "threads" (0: one per hardware thread).
void prepareworldframe(const std::string &worldfile, int width, int height, int threads);
void drawworldframe(bool readouts);
// Prints what the engine would print for the ending and returns the exit status.
int reportending(const StatusExit *exit, const SyntaxAbort *abort);
