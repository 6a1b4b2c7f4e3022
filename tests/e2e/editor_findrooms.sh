#!/usr/bin/env bash
# Finding rooms in a world of 1000 in the real engine: a room found by typing
# its name after /, a room picked by a click in the top view, the last room
# picked from the sector list scrolled to its end with Page Down; a box drawn
# into each of them lands in that room of the written file. Undoing the three
# boxes gives back the file saved before them, byte for byte.
set -u
. "$(dirname "$0")/../support/session.sh"
. "$(dirname "$0")/../support/window.sh"
. "$(dirname "$0")/../support/pointer.sh"

editorfolder demo
bash "$(dirname "$0")/../../tools/gridworld.sh" 1000 doors > world.txt || fail "no grid world"

# boxes NAME: the number of polys named "box name" in the sector NAME of test.txt.
boxes() {
  awk -v want="$1" '/^ *sector "/ { split($0, q, "\""); cur = q[2] }
    /"box name"/ && cur == want { n++ } END { print n + 0 }' test.txt
}

startengine
home
# The world as loaded, written by Ctrl+S.
xdotool keydown ctrl; tap s; xdotool keyup ctrl
waitfor 50 test -f test.txt || fail "Ctrl+S wrote no test.txt"
sleep 0.5
cp test.txt loaded.txt

# / then "r500" and Enter: room r500 current, the wire views centred on it
# (x 49200, z 37200).
tap slash
xdotool type --delay 150 r500
tap Return
press 1 45 270    # POLY (BOXes are on)
boxroom 520 120   # in the top view, left of and below its centre

# MOVE, the top view zoomed out once (40 units a pixel, the pointer outside
# every view), a click 60 pixels right of its centre: 2400 units east, r501.
press 1 45 290    # MOVE (at 5, 40)
goto 636 470
tap minus
press 1 590 115
press 1 45 270
boxroom 575 120 10

# Ctrl+Page Down: the list at its end; Page Down once more and the wheel
# turned down over the list change nothing; the last line (r999) clicked.
goto 636 470
xdotool keydown ctrl; tap Next; xdotool keyup ctrl
tap Next
goto 450 340
for _ in 1 2 3; do xdotool click 5; sleep 0.2; done
press 1 420 385   # the tenth line of the list (Sectors at 400, 290)
boxroom 520 120 10

xdotool keydown ctrl; tap s; xdotool keyup ctrl
sleep 1
for room in r500 r501 r999; do
  [ "$(boxes $room)" -eq 6 ] || fail "room $room should hold one box of six polys: $(boxes $room)"
done
[ "$(grep -c '"box name"' test.txt)" -eq 18 ] || fail "three boxes in all: $(grep -c '"box name"' test.txt)"
"$tool" check test.txt > /dev/null || fail "test.txt does not load"

# Three undos: the file as loaded, byte for byte.
xdotool keydown ctrl
for _ in 1 2 3; do tap z; done
tap s
xdotool keyup ctrl
sleep 1
cmp -s loaded.txt test.txt || fail "after three undos test.txt differs from the world as loaded: $(diff loaded.txt test.txt | head -5)"

endwithkey Escape 0.3
[ "$status" -eq 0 ] || fail "exit code $status: $(cat out.txt)"
echo "finding rooms: ok"
