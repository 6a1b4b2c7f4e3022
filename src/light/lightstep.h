// The start-up's lighting step, taken when the configuration sets "dolight".
#pragma once

#include <functional>

// Without "loadlight": every light into the maps, "Lighting %d" on the screen
// for each in turn, then with "savelight" the compiled light file is written
// and the run ends. With "loadlight": the maps are read from that file.
void lightingstep();

// Every light of the table through lightsector from the sector holding it,
// one after another; announce, when given, is called before each light.
void lightallsectors(const std::function<void(int light)> &announce = {});
