// The world file loader.
#pragma once

#include <cstdint>

// Coordinates a world file may give (corners, camera, lights, placements, and
// boxes and walls after their units are converted): within this bound any sum
// or difference of two coordinates is still a 32-bit int.
constexpr int32_t MAXCOORDINATE = 1073741823;

// Reads a world description file into the world model; every error ends the run.
void loadworld(const char *filename);
