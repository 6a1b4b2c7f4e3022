#!/usr/bin/env bash
# Drawing a room with the mouse in the real engine: the editor on a blank
# world, POLY with SECTORBOUND, a box dragged out in the top view (with the
# right button held for its height), a light placed inside it, Escape. The
# written test.txt must load with one sector of six bounds and six polys and
# one light, and the viewer started on it must show the room from inside, its
# walls lit by the light drawn.
set -u
. "$(dirname "$0")/../support/session.sh"
. "$(dirname "$0")/../support/window.sh"
. "$(dirname "$0")/../support/pointer.sh"

editorfolder blank

finish() {
  endwithkey Escape 0.3
  [ $status -eq 0 ] || fail "exit code $status: $(cat out.txt)"
}

startengine
home

press 1 45 270    # POLY (BUTTONS at 0, 240; POLY at 5, 20)
press 1 135 270   # SECTORBOUND (at 95, 20)
# The top view's body is 430..630 x 15..215, its centre world x 0, z 0; a
# pixel is 20 units. Press 30 left of and 35 below the centre (x -600, z -700,
# on the grid -600, -600), drag 60 right and 60 up (1200 units each way), then
# with the right button held 40 up (the box 800 units high, y -1200 to -400).
# Which way a box's faces look follows the direction of the drag: this one,
# a boundary box, faces inwards.
boxroom 500 150

press 1 45 330    # LIGHT (at 5, 80)
# A light at the top view's centre, moved 200 units up into the room.
goto 530 115
xdotool mousedown 1; sleep 0.4
xdotool mousedown 3; sleep 0.4
move 0 -10
xdotool mouseup 3; sleep 0.3
xdotool mouseup 1; sleep 0.5
ex=530; ey=115   # the light mode puts the pointer back where it was pressed
readx
goto 636 470
editorscreenshot "the editor"
finish
grep -q "Editor completed succesfully" out.txt || fail "no success message: $(cat out.txt)"
[ -f test.txt ] || fail "Escape wrote no test.txt"

summary=$("$tool" check test.txt) || fail "test.txt does not load: $summary"
for line in "sectors 1" "bounds 6" "polys 6" "lights 1"; do
  echo "$summary" | grep -qx "$line" || fail "test.txt should have $line: $summary"
done

# The light as drawn: at the top view's centre (x 0, z 0), 200 units up from
# the camera's height -400, with the light mode's range and intensity.
grep -qx ' *light  *pos(0, -600, 0)  *distance(1500)  *intensity(23)  *color(0, 0, 0);' test.txt ||
  fail "the light should be at 0, -600, 0 with range 1500 and intensity 23: $(grep light test.txt)"

# The viewer on a world, lit at start-up, from the camera the editor left in
# the middle of the box; its screenshot becomes $2.
view() {
  cat > ostrel.cfg <<CFG
disclamer = 0
world = $1
width = 320
height = 240
dolight = 1
loadlight = 0
CFG
  rm -f 7-15-15.pcx t7-15-15.pcx
  startengine
  screenshot 15
  finish
  grep -q "All done!!!" out.txt || fail "the viewer did not end normally on $1: $(cat out.txt)"
  mv 7-15-15.pcx "$2"
}
view test.txt room.pcx
# Below the frame-rate read-out the room's walls fill the picture: no black.
convert room.pcx -crop 320x224+0+16 +repage -depth 8 gray:room.gray || fail "screenshot unreadable"
black=$(od -An -v -tu1 room.gray | tr -s ' ' '\n' | awk 'NF && $1 < 8 {n++} END {print n+0}')
[ "$black" -lt 3584 ] || fail "the viewer's picture is $black of 71680 pixels black: not inside a room"

# The walls are lit by the drawn light. The eye is at y -800 looking along +z
# at the wall 600 units ahead; y grows downwards, so the picture's lower part
# is the wall near the floor (-400) and its upper part the wall towards the
# ceiling (-1200). The light, 200 units above the floor, is nearer the lower
# part. The same room with the light moved to 100 units below the ceiling must
# be brighter in the upper part and darker in the lower part: the walls' light
# follows where the light is.
sed 's/^\( *light  *pos(0, \)-600,/\1-1100,/' test.txt > moved.txt
grep -q 'pos(0, -1100, 0)' moved.txt || fail "the light of test.txt could not be moved"
view moved.txt moved.pcx
# Mean grey level (0..1000) of rows $2.. (80 rows) of picture $1.
band() { convert "$1" -crop "320x80+0+$2" +repage -colorspace gray -format '%[fx:int(mean*1000)]' info:; }
roomtop=$(band room.pcx 16); roombot=$(band room.pcx 160)
movtop=$(band moved.pcx 16); movbot=$(band moved.pcx 160)
echo "grey levels, upper / lower part: light near the floor $roomtop / $roombot, near the ceiling $movtop / $movbot"
[ "$roombot" -gt "$movbot" ] || fail "the wall near the drawn light is not brighter than with the light moved away ($roombot, $movbot)"
[ "$roomtop" -lt "$movtop" ] || fail "the wall away from the drawn light is not darker than with the light moved near it ($roomtop, $movtop)"
echo "ok: a box room and a light drawn with the mouse, written, loaded, seen lit from inside"
