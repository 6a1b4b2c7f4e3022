#!/usr/bin/env bash
# Getting about the demo world in the real engine: the mouse wheel zooms the
# top view about the pointer and back, ] makes the grid coarser and [ finer
# again, F1 shows the help until a key is pressed, each giving back the same
# picture byte for byte; the world written at the end loads again.
set -u
. "$(dirname "$0")/../support/session.sh"
. "$(dirname "$0")/../support/window.sh"
. "$(dirname "$0")/../support/pointer.sh"

editorfolder demo

# shot N: W pressed until the editor has written 7-15-N.pcx (the editor counts
# its screenshots from 10).
shot() {
  local n=$1 try
  for try in 1 2 3; do
    holdkey w 0.15
    waitfor 50 thumbnailready "$n" && [ -f "7-15-$n.pcx" ] && return 0
    echo "note: press $try of W gave no 7-15-$n.pcx"
  done
  fail "3 presses of W gave no screenshot 7-15-$n.pcx"
}
# topview N: the top view's body (430..630 x 15..215) of screenshot N as raw bytes.
topview() {
  convert "7-15-$1.pcx" -crop 199x199+431+16 +repage -depth 8 gray:"top$1.gray" ||
    fail "screenshot $1 unreadable"
}
wheel() {  # wheel BUTTON COUNT: 4 turns up, 5 down
  for _ in $(seq "$2"); do xdotool click "$1"; sleep 0.3; done
  sleep 0.3
}

startengine
home
goto 636 470
shot 10
topview 10

# Two clicks up over the top view, 40 right of and 30 above its centre: the
# view at 5 units a pixel, the point under the pointer kept.
goto 570 85
wheel 4 2
goto 636 470
shot 11
topview 11
cmp -s top10.gray top11.gray && fail "two clicks of the wheel did not zoom the top view"

# Two clicks down at the same place: the view as it was, byte for byte.
goto 570 85
wheel 5 2
goto 636 470
shot 12
topview 12
cmp -s top10.gray top12.gray || fail "zoomed in and out again, the top view is not as it was"

# ] once: the grid of 400 units, its dots 20 pixels apart; [ once: back to 200.
holdkey bracketright 0.15; sleep 0.3
shot 13
topview 13
cmp -s top10.gray top13.gray && fail "] did not change the grid's dots"
holdkey bracketleft 0.15; sleep 0.3
shot 14
topview 14
cmp -s top10.gray top14.gray || fail "] and [ again: the top view is not as it was"

# F1: the help over the windows (read from the X server, since W would close
# it); space closes it and the screen is as it was.
xwindow() { import -window "$wid" -depth 8 "gray:$1" || fail "could not read the window"; }
sleep 0.5
xwindow before.gray
holdkey F1 0.15; sleep 0.6
xwindow help.gray
cmp -s before.gray help.gray && fail "F1 showed no help"
holdkey space 0.15; sleep 0.6
xwindow after.gray
cmp -s before.gray after.gray || fail "the help closed, the screen is not as it was"

endwithkey Escape 0.3
[ "$status" -eq 0 ] || fail "exit code $status: $(cat out.txt)"
grep -q "Editor completed succesfully" out.txt || fail "no success message: $(cat out.txt)"
"$tool" check test.txt > /dev/null || fail "test.txt does not load"
echo "editor navigation: ok"
