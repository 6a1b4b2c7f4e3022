#include "viewer/viewer.h"

// Placeholder until the viewer lands.
MouseInput mouseinput;
ViewerState viewer;
void resetviewer() { viewer = ViewerState{}; }
void viewerloop() {}
void movement() {}
void readmouse() {}
