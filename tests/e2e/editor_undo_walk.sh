#!/usr/bin/env bash
# A session in the real editor on a blank world: two box rooms drawn with the
# mouse and a portal each way between them, the second undone and redone, each
# state saved with Ctrl+S (the previous file kept as test.txt.bak), a walk
# with F5 through the rooms (lit on the spot) and back with Escape, then
# Escape to end. The world written at the end must be byte for byte the one
# saved before the walk, and pass `ostrel-tool check --lint`.
set -u
. "$(dirname "$0")/../support/session.sh"
. "$(dirname "$0")/../support/window.sh"
. "$(dirname "$0")/../support/pointer.sh"

editorfolder blank 'dolight = 1'

chord() { xdotool keydown "$1"; sleep 0.3; xdotool keyup "$1"; sleep 0.5; }
inode() { stat -c %i test.txt 2>/dev/null || echo none; }
changed() { [ "$(inode)" != "$1" ]; }
# save: Ctrl+S until test.txt is a new file; at most 3 presses, each given 5 s.
save() {
  local before try
  before=$(inode)
  for try in 1 2 3; do
    chord ctrl+s
    waitfor 50 changed "$before" && return 0
    echo "note: press $try of Ctrl+S wrote no test.txt within 5 s"
  done
  fail "3 presses of Ctrl+S wrote no test.txt"
}
running() { kill -0 "$pid" 2>/dev/null || fail "the engine ended: $(cat out.txt)"; }

startengine
home

press 1 45 270    # POLY (BUTTONS at 0, 240; POLY at 5, 20)
press 1 135 270   # SECTORBOUND (at 95, 20)
# The top view's centre (530, 115) is world x 0, z 0; a pixel is 20 units.
boxroom 500 150   # the first room, line 0 of the sector list: x -600..600, z -600..600
# Renamed "north" (the right button on line 0, at 420, 295), so that the
# sector list names it apart from the next one.
press 3 420 295
xdotool type --delay 100 north; sleep 0.2
chord Return
press 1 135 290   # NEW SECTOR (at 95, 40): "new sector", line 1
boxroom 500 205   # the second: x -600..600, z -1800..-600, south of the first
# The textured view's camera is now in the middle of the second room, looking
# along +z at its wall against the first: P, then line 0 makes it a portal.
goto 636 470
chord p
press 1 420 295
# The way back: the first room made current (line 0), the camera put inside
# it by a box drag that D cancels (the camera stays in the box's middle),
# turned half a turn (1024 units of the mouse) with the left button in the
# textured view, and the first room's wall against the second made a portal
# to "new sector" (line 1).
press 1 420 295
goto 530 100
xdotool mousedown 1; sleep 0.4
move 5 -5
xdotool keydown d; sleep 0.4
xdotool mouseup 1; sleep 0.3
xdotool keyup d; sleep 0.5
for _ in 1 2; do
  goto 60 80
  xdotool mousedown 1; sleep 0.3
  for _ in 1 2 3 4; do move 128 0; done
  xdotool mouseup 1; sleep 0.3
done
goto 636 470
chord p
press 1 420 305
save
cp test.txt portal.txt
[ "$(grep -c 'type(13)' portal.txt)" -eq 2 ] || fail "no portal each way in the saved world: $(cat portal.txt)"
[ -f test.txt.bak ] && fail "the first save found no file to keep, yet made test.txt.bak"

chord ctrl+z
save
[ "$(grep -c 'type(13)' test.txt)" -eq 1 ] || fail "Ctrl+Z should take back the second portal only: $(cat test.txt)"
cmp -s test.txt.bak portal.txt || fail "test.txt.bak is not the file the save replaced"
cp test.txt undone.txt

chord ctrl+y
save
cmp -s test.txt portal.txt || fail "Ctrl+Y did not give back the world with the portal byte for byte"
cmp -s test.txt.bak undone.txt || fail "test.txt.bak is not the undone world"
running

# F5: the walk, from the textured view's camera, in the whole window. P is
# the viewer's screenshot key (7-15-15.pcx).
chord F5
holdkey Up 1
screenshot 15
size=$(identify -format '%w %h' 7-15-15.pcx)
[ "$size" = "640 480" ] || fail "the walk should fill the 640 x 480 window: $size"
# The viewer's screenshot at this size holds the picture in its upper 240
# rows (as in a run of the viewer itself); below the read-outs the rooms fill
# them, where the editor would show black between its windows.
convert 7-15-15.pcx -crop 640x220+0+20 +repage -depth 8 gray:walk.gray || fail "walk screenshot unreadable"
black=$(od -An -v -tu1 walk.gray | tr -s ' ' '\n' | awk 'NF && $1 < 8 {n++} END {print n+0}')
[ "$black" -lt 7040 ] || fail "the walk's picture is $black of 140800 pixels black: not inside a room"
holdkey Escape 0.3
sleep 1
running

# Back in the editor: W takes its screenshot, black between the windows.
editorscreenshot "the editor after the walk"
convert 7-15-10.pcx -depth 8 rgb:editor.rgb || fail "editor screenshot unreadable"
offset=$(( (230 * 640 + 350) * 3 ))
[ "$(od -An -tu1 -j "$offset" -N3 editor.rgb | tr -s ' ')" = " 0 0 0" ] ||
  fail "after Escape the editor's windows are not back"

endwithkey Escape 0.3
[ $status -eq 0 ] || fail "exit code $status: $(cat out.txt)"
grep -q "Editor completed succesfully" out.txt || fail "no success message: $(cat out.txt)"
cmp -s test.txt portal.txt || fail "the walk changed the world or the camera: $(diff portal.txt test.txt)"
[ -f test.rescue.txt ] && fail "a normal ending wrote a rescue file"

report=$("$tool" check --lint test.txt) || fail "test.txt does not pass the check: $report"
for line in "sectors 2" "bounds 12" "polys 12"; do
  echo "$report" | grep -qx "$line" || fail "test.txt should have $line: $report"
done
echo "ok: two rooms and a portal, undone, redone, saved, walked and written"
