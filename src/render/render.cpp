#include "render/render.h"

// Placeholder until the portal renderer lands.
RenderState render;
void resetrender() { render = RenderState{}; }
Matrix viewmatrix(const Point &, int, int, int) { return Matrix{}; }
Matrix objectmatrix(const PutObject *) { return Matrix{}; }
void placepoly(Poly *, const PutObject *, const Matrix &) {}
void viewpoly(Poly *, const Matrix &) {}
void renderview() {}
void rendersector(Sector *, const Matrix &) {}
