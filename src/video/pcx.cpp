#include "video/pcx.h"

// Placeholder until the picture subsystem lands.
Pictures pictures;
void loadpcx(const char *, uint8_t *, size_t) {}
void loadpalette(const char *) {}
void setdacpalette(const uint8_t[768]) {}
void savepcx(const char *, const uint8_t *, int, int) {}
void shrinkscreen(uint8_t *, int, int) {}
void savescreenshot(int) {}
