#!/usr/bin/env bash
# Drawing a room with the mouse in the real engine: the editor on a blank
# world, POLY with SECTORBOUND, a box dragged out in the top view (with the
# right button held for its height), a light placed inside it, Escape. The
# written test.txt must load with one sector of six bounds and six polys and
# one light, and the viewer started on it must show the room from inside.
set -u
bin=${OSTREL_BIN:?}
tool=${OSTREL_TOOL:?}
assets=${OSTREL_ASSETS:?}
data=${OSTREL_DATA:?}
work=$(mktemp -d)
pid=""
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  rm -rf /tmp/i14/run2; cp -r "$work" /tmp/i14/run2; rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }
. "$(dirname "$0")/../support/window.sh"
. "$(dirname "$0")/../support/pointer.sh"

cd "$work"
cp "$data/editor.cfg" ostrel.cfg || fail "no editor configuration in $data"
printf 'blankwld = 1\n' >> ostrel.cfg
for f in textest3.pcx warn.pcx mouse.pcx shade.dat mix.dat rgb.dat; do
  cp "$assets/$f" . || fail "asset $f missing from $assets"
done

start() {
  "$bin" > out.txt 2>&1 < /dev/null &
  pid=$!
  wid=$(timeout 20 xdotool search --sync --onlyvisible --class . | head -1)
  [ -n "$wid" ] || fail "no window appeared within 20 s: $(cat out.txt)"
  sleep 1
  kill -0 "$pid" 2>/dev/null || fail "the engine ended at once: $(cat out.txt)"
  focuswindow "$wid"
}
finish() {
  endwithkey Escape 0.3
  [ $status -eq 0 ] || fail "exit code $status: $(cat out.txt)"
}

start
home

press 1 45 270    # POLY (BUTTONS at 0, 240; POLY at 5, 20)
press 1 135 270   # SECTORBOUND (at 95, 20)
# The top view's body is 430..630 x 15..215, its centre world x 0, z 0; a
# pixel is 20 units. Press 30 left of and 35 below the centre (x -600, z -700,
# on the grid -600, -600), drag 60 right and 60 up (1200 units each way), then
# with the right button held 40 up (the box 800 units high, y -1200 to -400).
# Which way a box's faces look follows the direction of the drag: this one,
# a boundary box, faces inwards.
goto 500 150
xdotool mousedown 1; sleep 0.4
for _ in 1 2 3; do move 20 -20; done
xdotool mousedown 3; sleep 0.4
for _ in 1 2; do move 0 -20; done
xdotool mouseup 3; sleep 0.3
xdotool mouseup 1; sleep 0.5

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
shotready() { [ "$(identify -format '%w %h' 7-15-10.pcx 2>/dev/null)" = "640 480" ]; }
for try in 1 2 3; do
  holdkey w 0.15
  waitfor 50 shotready && break
  echo "note: press $try of W gave no 7-15-10.pcx within 5 s"
done
shotready || fail "3 presses of W gave no screenshot of the editor"
finish
grep -q "Editor completed succesfully" out.txt || fail "no success message: $(cat out.txt)"
[ -f test.txt ] || fail "Escape wrote no test.txt"

summary=$("$tool" check test.txt) || fail "test.txt does not load: $summary"
for line in "sectors 1" "bounds 6" "polys 6" "lights 1"; do
  echo "$summary" | grep -qx "$line" || fail "test.txt should have $line: $summary"
done

# The viewer on the written world, from the camera the editor left in the
# middle of the box.
cat > ostrel.cfg <<'CFG'
disclamer = 0
world = test.txt
width = 320
height = 240
dolight = 1
loadlight = 0
CFG
start
screenshot 15
finish
grep -q "All done!!!" out.txt || fail "the viewer did not end normally: $(cat out.txt)"
# Below the frame-rate read-out the room's walls fill the picture: no black.
convert 7-15-15.pcx -crop 320x224+0+16 +repage -depth 8 gray:room.gray || fail "screenshot unreadable"
black=$(od -An -v -tu1 room.gray | tr -s ' ' '\n' | awk 'NF && $1 < 8 {n++} END {print n+0}')
[ "$black" -lt 3584 ] || fail "the viewer's picture is $black of 71680 pixels black: not inside a room"
echo "ok: a box room and a light drawn with the mouse, written, loaded, seen from inside"
