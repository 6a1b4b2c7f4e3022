// The world file loader.
#pragma once

// Reads a world description file into the world model; every error ends the run.
void loadworld(const char *filename);
