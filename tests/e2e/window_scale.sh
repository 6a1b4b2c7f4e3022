#!/usr/bin/env bash
# "scale = 2": the viewer's 320x240 frame opens a 640x480 window in which each
# frame pixel is a 2x2 block, while its screenshots stay 320x240; in the editor
# (640x480 at scale 2, a 1280x960 window) presses at window pixel (2x, 2y)
# reach the editor's frame at (x, y): the buttons and the drag of
# editor_draw.sh, all at twice the window coordinates, draw the same box.
set -u
. "$(dirname "$0")/../support/session.sh"
. "$(dirname "$0")/../support/window.sh"
PW=1280
PH=960
. "$(dirname "$0")/../support/pointer.sh"

cd "$work"
copyassets
# Without scripts nothing in the picture moves but the frame-rate read-out.
grep -v '^ *objectscript ' "$data/world.txt" > world.txt || fail "no demo world in $data"

finish() {
  endwithkey Escape 0.3
  [ $status -eq 0 ] || fail "exit code $status: $(cat out.txt)"
}

# onecolour SHOT WINDOW: every colour of the screenshot shows as one and the
# same colour wherever it is in the window picture (of the same size), so the
# window is the screenshot pixel for pixel, through the display's palette.
onecolour() {
  clash=$(paste -d' ' <(convert "$1" -depth 8 txt:- | sed 1d | awk '{print $3}') \
                      <(convert "$2" -depth 8 txt:- | sed 1d | awk '{print $3}') |
          sort -u | awk '{print $1}' | uniq -d | head -1)
  [ -z "$clash" ] && return 0
  clash="the screenshot's colour $clash shows as more than one colour in the window"
  return 1
}

# The demo's own configuration asks for this window.
for line in "width = 320" "height = 240" "scale = 2"; do
  grep -qx "$line" "$data/ostrel.cfg" || fail "the demo's ostrel.cfg has no line '$line'"
done
printf 'disclamer = 0\nworld = world.txt\nwidth = 320\nheight = 240\nscale = 2\n' > ostrel.cfg
startengine
size=$(xdotool getwindowgeometry "$wid" | sed -n 's/^ *Geometry: *//p')
[ "$size" = "640x480" ] || fail "the window is $size, not 640x480"
screenshot 15
[ "$(identify -format '%w %h' 7-15-15.pcx)" = "320 240" ] || fail "the screenshot is not 320x240"
import -window "$wid" window.png || fail "the window could not be captured"
finish
# Below the read-out (16 window rows), every 2x2 block of the window is one
# colour, and the blocks are the screenshot's pixels (the display shows the
# 6-bit palette, the file 8-bit components: a colour differs by at most 3/255).
convert window.png -crop 640x464+0+16 +repage body.png
convert body.png -sample 50% -sample 200% blocks.png
[ "$(compare -metric AE body.png blocks.png null: 2>&1)" = "0" ] ||
  fail "the window is not made of 2x2 blocks"
convert body.png -sample 50% small.png
convert 7-15-15.pcx -crop 320x232+0+8 +repage shot.png
[ "$(compare -metric AE -fuzz 2% small.png shot.png null: 2>&1)" = "0" ] ||
  fail "the window's blocks are not the screenshot's pixels"
onecolour shot.png small.png || fail "at scale 2 $clash"

# At scale 1 the window is the screenshot's size, pixel for pixel.
printf 'disclamer = 0\nworld = world.txt\nwidth = 320\nheight = 240\nscale = 1\n' > ostrel.cfg
startengine
size=$(xdotool getwindowgeometry "$wid" | sed -n 's/^ *Geometry: *//p')
[ "$size" = "320x240" ] || fail "at scale 1 the window is $size, not 320x240"
screenshot 16
import -window "$wid" window1.png || fail "the window could not be captured"
finish
convert window1.png -crop 320x232+0+8 +repage small1.png
convert 7-15-16.pcx -crop 320x232+0+8 +repage shot1.png
[ "$(compare -metric AE -fuzz 2% small1.png shot1.png null: 2>&1)" = "0" ] ||
  fail "at scale 1 the window is not the screenshot"
onecolour shot1.png small1.png || fail "at scale 1 $clash"

# The editor: POLY and SECTORBOUND pressed, then a box dragged out in the top
# view, as editor_draw.sh does at scale 1. The pointer has to reach every
# pixel of the 1280x960 window, so the display must be at least that large
# (scripts/test.sh makes it 1600x1200).
read -r dw dh < <(xdotool getdisplaygeometry)
if [ "$dw" -lt 1280 ] || [ "$dh" -lt 960 ]; then
  echo "ok   scale 2: a 640x480 window of 2x2 blocks with 320x240 screenshots"
  echo "note: the display is ${dw}x${dh}, smaller than the scaled editor's window: its presses were not tried"
  exit 0
fi
cp "$data/editor.cfg" ostrel.cfg || fail "no editor configuration in $data"
printf 'blankwld = 1\nscale = 2\n' >> ostrel.cfg
startengine
size=$(xdotool getwindowgeometry "$wid" | sed -n 's/^ *Geometry: *//p')
[ "$size" = "1280x960" ] || fail "the editor's window is $size, not 1280x960"
home
press 1 90 540    # POLY at frame (45, 270)
press 1 270 540   # SECTORBOUND at frame (135, 270)
boxroom 1000 300 40   # from frame (500, 150) in the top view
finish
grep -q "Editor completed succesfully" out.txt || fail "no success message: $(cat out.txt)"
summary=$("$tool" check test.txt) || fail "test.txt does not load: $summary"
for line in "sectors 1" "bounds 6"; do
  echo "$summary" | grep -qx "$line" || fail "test.txt should have $line: $summary"
done
echo "ok   scale 2: a 640x480 window of 2x2 blocks with 320x240 screenshots; the editor's presses land at half the window position"
