#!/usr/bin/env bash
# Copying and pasting a room in the real engine: in the grid world of two, r0
# found by typing, Ctrl+C, Ctrl+V. The written file has a third room "r0 2",
# 200 units off in x and z, whose doorway leads into r1 as r0's does, and
# loads; undone, the file is as it was.
set -u
. "$(dirname "$0")/../support/session.sh"
. "$(dirname "$0")/../support/window.sh"
. "$(dirname "$0")/../support/pointer.sh"

editorfolder demo
bash "$(dirname "$0")/../../tools/gridworld.sh" 2 doors > world.txt || fail "no grid world"

save() {
  rm -f test.txt
  ctrl s
  waitfor 50 test -f test.txt || fail "Ctrl+S wrote no test.txt"
  sleep 0.5
}

startengine
home
goto 636 470
save
cp test.txt loaded.txt

tap slash
xdotool type --delay 150 r0
tap Return
ctrl c
ctrl v
save
cp test.txt pasted.txt

summary=$("$tool" check pasted.txt) || fail "the pasted world does not load: $summary"
echo "$summary" | grep -qx "sectors 3" || fail "three sectors expected: $summary"
grep -q '^  sector "r0 2"' pasted.txt || fail "no sector \"r0 2\": $(grep sector pasted.txt)"
section=$(awk '/^  sector "r0 2"/ { on = 1 } on && /^  }/ { exit } on' pasted.txt)
echo "$section" | grep -q 'poly "r1" .*type(13)' || fail "the copy's doorway should lead into r1: $section"
echo "$section" | grep -q 'vertex ( 200, -1200, 200 )' || fail "the copy should lie 200 units off: $section"

ctrl z
save
cmp -s loaded.txt test.txt || fail "undone, test.txt differs: $(diff loaded.txt test.txt | head -5)"

endwithkey Escape 0.3
[ "$status" -eq 0 ] || fail "exit code $status: $(cat out.txt)"
echo "copy and paste: ok"
