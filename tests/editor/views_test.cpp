// The views: world to pixel and back, what a view draws, mouse look and
// panning.
#include "editorharness.h"

namespace {

using namespace editortest;

// Each test starts from the same two rooms and a started editor, then writes cameras, angles and
// flags straight into the editor's windows instead of driving them by input.
struct ViewsTest : EditorTest {
  void SetUp() override {
    EditorTest::SetUp();
    tworooms();
    starteditor();
  }
  // Sets up the view constants as a redraw of the window does.
  static void asredrawn(const Window *w) {
    // The conversions depend on shared state as well as on the window passed in. viewtoworld fills
    // in the coordinate a view can't show from windows.drawncamera, so without this step it would
    // use the camera of whichever view was set up last.
    setviewsize(w->width, w->height);
    windows.drawncamera = w->camera;
  }
  // Counts over the window's own pixels, not the screen, so other windows lying over it make no
  // difference.
  static int count(const Window *w, int colour) {
    int n = 0;
    for (int i = 0; i < w->width * w->height; i++) n += w->pixels[i] == colour;
    return n;
  }
};

// The point x, y, z is in world units. px and py are pixels counted from the view's own top left
// corner, not from the screen's.
struct ProjectionCase {
  const char *rule;
  int kind;
  int x, y, z;
  int px, py;
};

TEST_F(ViewsTest, WorldToViewProjectsByKind) {
  // This window is on no window list and has no pixels: the projection needs only its size, camera
  // and kind.
  Window w;
  w.width = w.height = 200;
  w.camera = rendertest::at(1000, -400, 2000);
  // One pixel is 20 world units and the centre of a 200 by 200 view is (100, 100). In the
  // truncation case x is 970 - 1000 = -30, and -30 / 20 gives -1, so column 99 where rounding down
  // would give 98. z is 39 / 20 = 1 pixel up, so row 99.
  const ProjectionCase cases[] = {
      {"the camera is the centre", KIND_TOP, 1000, 5, 2000, 100, 100},
      {"top: 20 along +x is one pixel right", KIND_TOP, 1020, 0, 2000, 101, 100},
      {"top: 20 along +z is one pixel up", KIND_TOP, 1000, 0, 2020, 100, 99},
      {"top: y is not shown", KIND_TOP, 1000, 9999, 2000, 100, 100},
      {"top: divisions truncate towards zero", KIND_TOP, 970, 0, 2039, 99, 99},
      {"front: y grows downwards", KIND_FRONT, 1000, -380, 7777, 100, 101},
      {"front: x to the right", KIND_FRONT, 960, -400, 0, 98, 100},
      {"side: z to the right", KIND_SIDE, 0, -400, 2020, 101, 100},
      {"side: y downwards", KIND_SIDE, 0, -440, 2000, 100, 98},
      {"the textured view's map is the top projection", KIND_TEXTURED, 1020, 0, 2020, 101, 99},
  };
  for (const ProjectionCase &c : cases) {
    w.kind = c.kind;
    asredrawn(&w);
    const ViewPixel p = worldtoview(&w, c.x, c.y, c.z);
    EXPECT_EQ(p.x, c.px) << c.rule;
    EXPECT_EQ(p.y, c.py) << c.rule;
  }
}

TEST_F(ViewsTest, ViewToWorldAgreesWithWorldToView) {
  Window *top = editor.top;
  top->camera = rendertest::at(1000, -400, 2000);
  // Differs from the top view's own camera in every coordinate, so the checks below can tell which
  // of the two each result came from.
  windows.drawncamera = rendertest::at(7, -123, 9);
  // viewtoworld takes screen positions while worldtoview gives positions within the view, so the
  // window's x and y have to be added on the way back.
  const Point centre = viewtoworld(top, top->x + 100, top->y + 100);
  EXPECT_EQ(centre.x, 1000);
  EXPECT_EQ(centre.z, 2000);
  EXPECT_EQ(centre.y, -123)
      << "the hidden coordinate comes from the camera of the view redrawn last";

  for (Window *w : {editor.top, editor.front}) {
    // A pixel covers 20 units, so the way there and back may lose up to that much. For x = 1234
    // with the camera at 1000, 234 / 20 gives 11 pixels, which lead back to 1220, 14 short.
    for (const Point &p : {rendertest::at(1000, -400, 2000), rendertest::at(1234, -987, 2345),
                           rendertest::at(-555, 321, 1500), rendertest::at(3000, -2000, 0)}) {
      asredrawn(w);
      const ViewPixel v = worldtoview(w, p.x, p.y, p.z);
      const Point back = viewtoworld(w, w->x + v.x, w->y + v.y);
      if (w->kind == KIND_TOP) {
        EXPECT_LE(std::abs(back.x - p.x), 20) << w->name << " x of " << p.x;
        EXPECT_LE(std::abs(back.z - p.z), 20) << w->name << " z of " << p.z;
      } else {
        // The front view shows x and y. Its z is the hidden coordinate, which doesn't survive the
        // round trip, so it is left unchecked.
        EXPECT_LE(std::abs(back.x - p.x), 20) << w->name << " x of " << p.x;
        EXPECT_LE(std::abs(back.y - p.y), 20) << w->name << " y of " << p.y;
      }
    }
  }
  const Point textured = viewtoworld(editor.textured, 50, 50);
  EXPECT_EQ(textured.z, editor.textured->camera.z) << "the textured view gives its camera";
  const Point panel = viewtoworld(editor.buttons, 50, 300);
  EXPECT_EQ(panel.x, 0);
  EXPECT_EQ(panel.z, 0);
}

TEST_F(ViewsTest, WireViewsDrawTheWorldOnlyWithShowworld) {
  Window *top = editor.top;
  // Only a dirty window is drawn anew, and drawing clears the flag, so it has to be set again
  // before the second pass.
  top->dirty = 1;
  drawallwindows();
  EXPECT_GT(count(top, 64), 0) << "the current sector's polys";
  EXPECT_GT(count(top, 250), 0) << "the other sector's polys";
  EXPECT_GT(count(top, 128), 0) << "vertex marks and axis letters";
  top->showworld = 0;
  top->dirty = 1;
  drawallwindows();
  // Counts can't be negative, so a sum of 0 means each colour is absent. Colour 128 is left out
  // because the axis letters share it with the vertex marks.
  EXPECT_EQ(count(top, 64) + count(top, 250) + count(top, 245), 0)
      << "without the world only the axis letters";
  EXPECT_GT(count(top, 128), 0) << "the axis letters";
}

TEST_F(ViewsTest, TheMapsDirectionLinePointsWhereTheCameraFaces) {
  Window *t = editor.textured;
  model.curworld->sectors = nullptr;  // an empty map: only the line is drawn
  const Sector saved = *room;
  struct Case {
    int yaw;
    int dx, dy;  // one step along the line from the centre
  };
  // A full turn is 2048, so 512 is a quarter. Yaw 0 faces +z, which is up on the map, and 512
  // faces +x, to the right.
  for (const Case c : {Case{0, 0, -1}, Case{512, 1, 0}, Case{1024, 0, 1}, Case{1536, -1, 0}}) {
    t->yaw = int16_t(c.yaw);
    t->dirty = 1;
    drawallwindows();
    // The middle of the 200 by 125 view, 125 / 2 being cut to 62. At yaw 512, step 3 is looked up
    // at 62 * 200 + 103 = 12503.
    const int cx = 100, cy = 62;
    for (int step = 1; step <= 14; step++)
      EXPECT_EQ(t->pixels[(cy + c.dy * step) * 200 + cx + c.dx * step], 245)
          << "yaw " << c.yaw << " step " << step;
  }
  model.curworld->sectors = room;
  *room = saved;
}

// The textured view is drawn from its own camera into its own pixels: the
// picture the renderer makes from that camera in a frame of the window's size,
// with the viewer's camera and the frame buffer left as they were.
TEST_F(ViewsTest, TheTexturedViewIsItsCamerasPictureAndLeavesTheViewersCamera) {
  Window *t = editor.textured;
  // With showworld off this window holds the rendered picture; with it on, the map.
  t->showworld = 0;
  t->camera = rendertest::at(300, -200, -500);
  t->yaw = 1900, t->pitch = 40, t->roll = 0;
  const Point viewpoint = rendertest::at(-50, -410, 60);
  model.viewpoint = viewpoint;
  // Values unlike the window's own yaw, pitch and roll, so a draw that failed to put the viewer's
  // back would show up.
  model.yaw = 7, model.pitch = 8, model.roll = 9;
  uint8_t *const shown = video.frame;
  t->dirty = 1;
  drawallwindows();
  EXPECT_EQ(model.viewpoint.x, viewpoint.x);
  EXPECT_EQ(model.viewpoint.y, viewpoint.y);
  EXPECT_EQ(model.viewpoint.z, viewpoint.z);
  EXPECT_EQ(model.yaw, 7);
  EXPECT_EQ(model.pitch, 8);
  EXPECT_EQ(model.roll, 9);
  EXPECT_EQ(video.frame, shown);

  // Makes the same picture by hand for comparison. This overwrites the viewer's camera and the
  // frame pointer, so the checks that the draw left them alone have to come before it.
  std::vector<uint8_t> alone(size_t(t->width) * t->height, 0);
  // setviewsize replaces these, so they are kept for setting the old view size again after the
  // render.
  const uint32_t width = frameview.framewidth, height = frameview.frameheight;
  video.frame = alone.data();
  setviewsize(t->width, t->height);
  model.viewpoint = t->camera;
  model.yaw = t->yaw, model.pitch = t->pitch, model.roll = t->roll;
  cleardepthbuffer();
  renderview();
  setviewsize(int(width), int(height));
  video.frame = shown;
  EXPECT_TRUE(std::equal(alone.begin(), alone.end(), t->pixels));
  // Two blank pictures would be equal too, so more than half of the 25000 pixels must be wall.
  EXPECT_GT(count(t, 100) + count(t, 110), 200 * 125 / 2) << "the room's walls are in view";
}

TEST_F(ViewsTest, TheTexturedViewIsRenderedIntoItsOwnBuffer) {
  editor.textured->showworld = 0;
  editor.textured->dirty = 1;
  drawallwindows();
  // The harness's texture 5 is a checker of 100 and 110; the room is lit fully.
  EXPECT_GT(count(editor.textured, 100) + count(editor.textured, 110), 200 * 125 / 2);
  EXPECT_NE(render.aimpoly, nullptr) << "the line of sight found a wall of the room";
  EXPECT_EQ(polyindex(room->polys, render.aimpoly), 1) << "the far wall (z = 1000)";
}

TEST_F(ViewsTest, MouseLookTurnsWithTheLeftButtonAndMovesWithTheRight) {
  Window *t = editor.textured;
  t->camera = rendertest::at(0, -400, 0);
  t->yaw = 2040;
  t->pitch = 3;
  // The last two numbers of a frame are the mouse's movement. Yaw gains 10 + 3, so 2040 becomes
  // 2053, less 2048 is 5. Pitch loses 5, so 3 becomes -2, which wraps to 2046. The last frame lets
  // the button go.
  platform::headless::playscript({at(50, 50, LEFT, {}, "", 10, 5), at(50, 50, LEFT),
                                  at(50, 50, LEFT, {}, "", 3, 0), at(50, 50)});
  readmouse();
  mouselook(t);
  EXPECT_EQ(t->yaw, 5) << "2040 + 13 wraps past 2047";
  EXPECT_EQ(t->pitch, 2046) << "3 - 5 wraps below 0";
  EXPECT_EQ(windows.capture, 0);
  EXPECT_EQ(windows.head, t) << "the textured view comes to the top";

  // With both angles 0, forward is straight along +z, so the whole distance shows in camera.z.
  t->yaw = t->pitch = 0;
  platform::headless::playscript({at(50, 50, RIGHT), at(50, 50, RIGHT), at(50, 50)});
  readmouse();
  mouselook(t);
  EXPECT_EQ(t->camera.x, 0);
  EXPECT_EQ(t->camera.y, -400);
  EXPECT_EQ(t->camera.z, 300) << "100 forward per frame held (the last frame still showed it)";
}

TEST_F(ViewsTest, PanningMovesOnlyItsOwnView) {
  const Point top = editor.top->camera, front = editor.front->camera;
  const Point textured = editor.textured->camera;
  const Spot in = body("XZ view (above view)");
  // The picture follows the pointer, so the camera goes the other way: 2 right is 2 * 20 = 40 off
  // x, and 3 down is 60 onto z, as +z points up in this view.
  platform::headless::playscript(
      {at(in.x, in.y, LEFT, {}, "", 2, 3), at(in.x + 2, in.y + 3, LEFT), at(in.x + 2, in.y + 3)});
  readmouse();
  panview(editor.top);
  EXPECT_EQ(editor.top->camera.x, top.x - 40) << "x -= mickeys x * scale";
  EXPECT_EQ(editor.top->camera.z, top.z + 60) << "z += mickeys y * scale";
  EXPECT_EQ(editor.top->camera.y, top.y);
  EXPECT_EQ(editor.front->camera.x, front.x);
  EXPECT_EQ(editor.front->camera.y, front.y);
  EXPECT_EQ(editor.textured->camera.z, textured.z);
  EXPECT_EQ(mouseinput.mousex, in.x + 2) << "the script moved the pointer last";
  EXPECT_EQ(windows.head, editor.top);
  EXPECT_EQ(windows.capture, 0);

  const Spot f = body("YX view ( side/height )");
  // In this view y grows downwards, so 2 down takes 40 off y, where the top view adds to z.
  platform::headless::playscript({at(f.x, f.y, LEFT, {}, "", -1, 2), at(f.x, f.y)});
  readmouse();
  panview(editor.front);
  EXPECT_EQ(editor.front->camera.x, front.x + 20);
  EXPECT_EQ(editor.front->camera.y, front.y - 40);
  EXPECT_EQ(editor.top->camera.x, top.x - 40) << "the top view keeps its camera";
}

TEST_F(ViewsTest, PanningWithTheRightButtonOnlyRaises) {
  const Point front = editor.front->camera;
  const Spot f = body("YX view ( side/height )");
  // Movement of 5 both ways would shift the camera by 100 each way if the right button panned.
  platform::headless::playscript({at(f.x, f.y, RIGHT, {}, "", 5, 5), at(f.x, f.y)});
  readmouse();
  panview(editor.front);
  EXPECT_EQ(editor.front->camera.x, front.x);
  EXPECT_EQ(editor.front->camera.y, front.y);
  EXPECT_EQ(windows.head, editor.front);
}

}  // namespace
