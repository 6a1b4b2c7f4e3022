// The fixed camera path that the bench and the viewer's timedemo follow: for
// every portal and mirror poly of the world, in world order, the camera stands
// 800 units in front of the poly's middle looking at it, and turns 64 angle
// units either way across its share of the frames. A world without portals or
// mirrors is looked round from its viewpoint.
#pragma once

#include <vector>

struct CameraPlace {
  int x = 0, y = 0, z = 0, yaw = 0, pitch = 0;
};

// The stops of the current world's path (never empty).
std::vector<CameraPlace> camerapath();
// Where the camera is at frame number frame of a path of frames frames.
CameraPlace cameraat(const std::vector<CameraPlace> &stops, int frame, int frames);
// The viewpoint and angles of the model set to the place (angles taken modulo
// 2048, no roll).
void placecamera(const CameraPlace &c);
