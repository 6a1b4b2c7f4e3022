#include "video/video.h"

// Placeholder until the video subsystem lands.
View view;
Video video;
void setviewsize(int, int) {}
void setvideomode() {}
void showframe() {}
void drawtext(int, int, int, const char *) {}
void printtext(int, int, int, const char *, ...) {}
void freevideo() {}
