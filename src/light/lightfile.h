// The compiled light file: the finished light maps of the current world, one
// record per sector (its poly count) followed by one record per plain or
// see-through-drawn poly (grid width, grid height and the four maps), all
// integers signed 32-bit little-endian, no header.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The file's bytes for the current world. A lit poly without maps (no light
// reached its sector) gets a record of its grid with the ambience and no colour.
std::vector<uint8_t> lightfilebytes();

// Writes the file through a temporary name and a rename, so a failed save
// never leaves a cut file under the real name; false if it could not.
bool writelightfile(const char *filename);

// Writes the file and ends the run with "Done saving world!!!" (or
// "Cannot save alm file!!!").
[[noreturn]] void savelightfile(const char *filename);

// Fills the light maps of the current world from the file. A missing file,
// or one that does not match the world (sector poly counts, grid sizes, a
// file that ends early or goes on after the last record), ends the run.
void loadlightfile(const char *filename);

// The two endings of a light file that cannot be loaded.
extern const char *const LIGHTFILE_MISMATCH;
extern const char *const LIGHTFILE_MISSING;
