#!/usr/bin/env bash
# The editor in the real engine on the demo world, driven as a user would:
# NEW SECTOR adds a sector, a right click on its line in the sector list
# renames it, W saves a screenshot (which must show the five windows), and
# Escape writes test.txt, which must load again with the new sector.
set -u
. "$(dirname "$0")/../support/session.sh"
. "$(dirname "$0")/../support/window.sh"
. "$(dirname "$0")/../support/pointer.sh"

editorfolder demo

startengine
home

key() { xdotool keydown "$1"; sleep 0.15; xdotool keyup "$1"; sleep 0.5; }

# NEW SECTOR lies at (95, 40) in BUTTONS (at 0, 240), 80 x 20.
press 1 135 290
# The demo world's six sectors fill lines 0 to 5 of the sector list (the
# Sectors window's body starts at 400, 290; lines are 10 pixels apart).
press 3 420 355
xdotool type --delay 100 cellar; sleep 0.2
key Return
goto 636 470
editorscreenshot "the editor"
endwithkey Escape 0.3
[ $status -eq 0 ] || fail "exit code $status: $(cat out.txt)"
grep -q "Editor completed succesfully" out.txt || fail "no success message: $(cat out.txt)"
[ -f test.txt ] || fail "Escape wrote no test.txt"

summary=$("$tool" check test.txt) || fail "test.txt does not load: $summary"
echo "$summary" | grep -qx "sectors 7" || fail "test.txt should hold 7 sectors: $summary"
echo "$summary" | grep -qx "scripts 3" || fail "test.txt should keep the demo's 3 scripts: $summary"
"$tool" dump test.txt | grep -q '"cellar"' || fail "the renamed sector is not in test.txt"
"$tool" dump test.txt | grep -q '"new sector"' && fail "the new sector kept its old name"

# The top edge of each window's title bar: the top-most window's frame in one
# colour, the others' in its shaded colour; black would mean a missing window.
convert 7-15-10.pcx -depth 8 rgb:shot.rgb || fail "screenshot unreadable"
colours=""
for spot in "190 4" "620 4" "400 4" "590 279" "190 229"; do
  set -- $spot
  offset=$(( ($2 * 640 + $1) * 3 ))
  c=$(od -An -tu1 -j "$offset" -N3 shot.rgb | tr -s ' ')
  [ "$c" = " 0 0 0" ] && fail "no title bar at $1,$2 in the screenshot"
  colours="$colours$c;"
done
distinct=$(echo "$colours" | tr ';' '\n' | sed '/^$/d' | sort -u | wc -l)
[ "$distinct" -eq 2 ] || fail "the title bars should show two colours (top-most, shaded): $colours"
# Between the windows the screen is black.
offset=$(( (230 * 640 + 350) * 3 ))
[ "$(od -An -tu1 -j "$offset" -N3 shot.rgb | tr -s ' ')" = " 0 0 0" ] || fail "no black between the windows"
echo "ok: new sector renamed and written; five windows in the screenshot"
