#!/usr/bin/env bash
# Picking a texture from the texture window in the real engine: F2 shows the
# thumbnails, a click on texture 12 sets the texture number, and a box drawn
# afterwards has texture 12 in the written file; the box undone gives back
# the file as it was, byte for byte.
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
shot() {
  local n=$1 try
  for try in 1 2 3; do
    holdkey w 0.15
    waitfor 50 thumbnailready "$n" && [ -f "7-15-$n.pcx" ] && return 0
  done
  fail "3 presses of W gave no screenshot 7-15-$n.pcx"
}

startengine
home
goto 636 470
save
cp test.txt loaded.txt
shot 10

tap F2
# The window's body at (330, 160), seven thumbnails of 40 x 44 to a row:
# texture 12 is the sixth of the second row.
press 1 550 222
goto 636 470
shot 11
cmp -s 7-15-10.pcx 7-15-11.pcx && fail "F2 showed no texture window"
press 1 45 270    # POLY; BOX is on
boxroom 480 100
goto 636 470
save
n=$(grep -c '"box name"  texture(12)' test.txt)
[ "$n" -eq 6 ] || fail "the box should have texture 12 on its six polys: $(grep '"box name"' test.txt)"
"$tool" check test.txt > /dev/null || fail "test.txt does not load"

ctrl z
save
cmp -s loaded.txt test.txt || fail "undone, test.txt differs: $(diff loaded.txt test.txt | head -5)"

endwithkey Escape 0.3
[ "$status" -eq 0 ] || fail "exit code $status: $(cat out.txt)"
echo "texture window: ok"
