#include "render/render.h"

// Placeholder until the portal walk lands.
RenderState render;
void resetrender() { render = RenderState{}; }
void renderview() {}
void rendersector(Sector *, const Matrix &) {}
