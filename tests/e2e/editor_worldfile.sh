#!/usr/bin/env bash
# The editor on a world of one's own in the real engine: ostrel --editor
# maps/w.txt, no configuration and no size set, opens at 640 x 480; Ctrl+S
# writes maps/w.txt and keeps the file as it was in maps/w.txt.bak, and no
# test.txt; Ctrl+Shift+S with a name typed saves under it; Escape writes it
# and ends. Every file written loads.
set -u
. "$(dirname "$0")/../support/session.sh"
. "$(dirname "$0")/../support/window.sh"
. "$(dirname "$0")/../support/pointer.sh"

cd "$work" || fail "no scratch folder"
copyassets
mkdir maps
bash "$(dirname "$0")/../../tools/gridworld.sh" 2 doors > maps/w.txt || fail "no grid world"
cp maps/w.txt original.txt


"$bin" --editor maps/w.txt > out.txt 2>&1 < /dev/null &
pid=$!
wid=$(timeout 20 xdotool search --sync --onlyvisible --class . | head -1)
[ -n "$wid" ] || fail "no window appeared within 20 s: $(cat out.txt)"
sleep 1
kill -0 "$pid" 2>/dev/null || fail "the editor ended at once: $(cat out.txt)"
focuswindow "$wid"
size=$(xdotool getwindowgeometry "$wid" | sed -n 's/ *Geometry: //p')
[ "$size" = "640x480" ] || fail "the editor's window should be 640x480: $size"
home
goto 636 470

# A change (a box in the top view), so the file written differs.
press 1 45 270
boxroom 480 100
goto 636 470
xdotool keydown ctrl; tap s; xdotool keyup ctrl
waitfor 50 test -f maps/w.txt.bak || fail "Ctrl+S kept no maps/w.txt.bak"
cmp -s original.txt maps/w.txt.bak || fail "maps/w.txt.bak is not the file as it was"
cmp -s original.txt maps/w.txt && fail "Ctrl+S did not write maps/w.txt"
[ -f test.txt ] && fail "the editor of maps/w.txt wrote test.txt"
"$tool" check maps/w.txt > /dev/null || fail "maps/w.txt does not load"
cp maps/w.txt saved.txt

# Save as maps/copy.txt.
xdotool keydown ctrl keydown shift; tap s; xdotool keyup shift keyup ctrl
xdotool type --delay 120 maps/copy.txt
tap Return
waitfor 50 test -f maps/copy.txt || fail "Ctrl+Shift+S wrote no maps/copy.txt"
cmp -s saved.txt maps/copy.txt || fail "the copy should hold the world as saved"

endwithkey Escape 0.3
[ "$status" -eq 0 ] || fail "exit code $status: $(cat out.txt)"
grep -q "Editor completed succesfully" out.txt || fail "no success message: $(cat out.txt)"
cmp -s saved.txt maps/w.txt || fail "Escape after Save as should leave maps/w.txt as saved"
"$tool" check maps/copy.txt > /dev/null || fail "maps/copy.txt does not load"
[ -f test.txt ] && fail "test.txt written"
echo "a world of one's own: ok"
