#include "world/loader.h"

// Placeholder until the world language reader lands.
void loadworld(const char *) {}
