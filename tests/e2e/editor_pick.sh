#!/usr/bin/env bash
# Dragging a shared corner in the real engine: two rooms side by side (the
# grid world of two), POINT, the corner they share at x 2400, z 2400 dragged
# 10 pixels right in the top view. The written file has it at x 2600 in both
# rooms, in every poly, and lints as before; undone, the file is as it was.
set -u
. "$(dirname "$0")/../support/session.sh"
. "$(dirname "$0")/../support/window.sh"
. "$(dirname "$0")/../support/pointer.sh"

editorfolder demo
bash "$(dirname "$0")/../../tools/gridworld.sh" 2 doors > world.txt || fail "no grid world"

save() {
  rm -f test.txt
  xdotool keydown ctrl; tap s; xdotool keyup ctrl
  waitfor 50 test -f test.txt || fail "Ctrl+S wrote no test.txt"
  sleep 0.5
}
lintof() { "$tool" check --lint "$1" | grep -c warning; }

startengine
home
save
cp test.txt loaded.txt

press 1 45 250    # POINT (at 5, 0)
# The top view's centre is the camera, x 3600, z 1200, 20 units a pixel: the
# corner x 2400, z 2400 lies 60 left of and 60 above it, at (470, 55).
goto 471 56
xdotool mousedown 1; sleep 0.4
move 5 0
move 5 0
xdotool mouseup 1; sleep 0.5
goto 636 470
save
cp test.txt moved.txt

for room in r0 r1; do
  at2400=$(awk -v want="$room" '/^ *sector "/ { split($0, q, "\""); cur = q[2] }
    cur == want && /vertex \( 2400, -?[0-9]+, 2400 \)/ { n++ } END { print n + 0 }' moved.txt)
  at2600=$(awk -v want="$room" '/^ *sector "/ { split($0, q, "\""); cur = q[2] }
    cur == want && /vertex \( 2600, -?[0-9]+, 2400 \)/ { n++ } END { print n + 0 }' moved.txt)
  [ "$at2400" -eq 0 ] || fail "room $room still has $at2400 corners at x 2400, z 2400"
  [ "$at2600" -eq 2 ] || fail "room $room should have its two corners at x 2600, z 2400: $at2600"
done
"$tool" check moved.txt > /dev/null || fail "the moved world does not load"
[ "$(lintof moved.txt)" -eq "$(lintof loaded.txt)" ] || fail "the moved world lints worse: $("$tool" check --lint moved.txt)"

# One undo: the file as loaded, byte for byte.
xdotool keydown ctrl; tap z; xdotool keyup ctrl
save
cmp -s loaded.txt test.txt || fail "undone, test.txt differs: $(diff loaded.txt test.txt | head -5)"

endwithkey Escape 0.3
[ "$status" -eq 0 ] || fail "exit code $status: $(cat out.txt)"
echo "dragging a corner: ok"
