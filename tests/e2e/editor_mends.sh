#!/usr/bin/env bash
# The editor's keys and buttons as a user meets them, in the real engine on the
# demo world: a frame smaller than its windows is refused at start; a tap of Delete removes one poly, not one a frame; Escape that
# ends a rename leaves the editor running; a press on NEW SECTOR that slides
# off before the release makes no sector, then or when the pointer passes
# over the button later; the screenshot shows the status line; and the world
# written at the end loads (lint may only say that the deleted poly, the
# portal the start looks at, leaves the way back one way).
set -u
. "$(dirname "$0")/../support/session.sh"
. "$(dirname "$0")/../support/window.sh"
. "$(dirname "$0")/../support/pointer.sh"

editorfolder demo
polys=$("$tool" check world.txt | sed -n 's/^polys //p')

# A frame the windows do not fit is refused before anything is drawn into it.
cp ostrel.cfg editor.cfg
printf 'width = 100\nheight = 240\n' >> ostrel.cfg
small=$(timeout 30 "$bin" < /dev/null 2>&1; echo "rc=$?")
echo "$small" | grep -q "The editor needs a frame of at least 640 x 420 (width and height in ostrel.cfg); this one is 100 x 240" ||
  fail "a 100 x 240 frame was not refused: $small"
echo "$small" | grep -qx "rc=1" || fail "the refusal is a failure and should end with exit code 1: $small"
mv editor.cfg ostrel.cfg

startengine
home

# The first sector of the list holds the viewpoint: made current, the
# textured view aims at one of its polys.
press 1 420 295
goto 636 470
holdkey Delete 0.15; sleep 0.5

# Rename the second sector; Escape ends the entry (held as a user holds it).
press 3 420 305
xdotool type --delay 100 annex; sleep 0.2
holdkey Escape 0.3; sleep 1
engineended && fail "Escape that ended a text entry ended the editor: $(cat out.txt)"

# NEW SECTOR (95, 40 in BUTTONS at 0, 240): pressed, slid off, released; then
# the pointer passes over it again.
goto 135 290
xdotool mousedown 1; sleep 0.3
goto 135 330
xdotool mouseup 1; sleep 0.5
goto 135 290; sleep 0.5
goto 636 470

editorscreenshot "the editor"
endwithkey Escape 0.3
[ $status -eq 0 ] || fail "exit code $status: $(cat out.txt)"
grep -q "Editor completed succesfully" out.txt || fail "no success message: $(cat out.txt)"

summary=$("$tool" check test.txt) || fail "test.txt does not load: $summary"
warnings=$("$tool" check --lint test.txt | grep warning | grep -v "leads one way")
[ -z "$warnings" ] || fail "lint: $warnings"
echo "$summary" | grep -qx "sectors 6" || fail "a slid-off press on NEW SECTOR made a sector: $summary"
echo "$summary" | grep -qx "polys $((polys - 1))" ||
  fail "a tap of Delete should remove one of $polys polys: $summary"
"$tool" dump test.txt | grep -q '"annex"' || fail "the rename ended by Escape was not kept"

# The status line (rows 410 to 417) names the mode: some of its pixels are lit.
convert 7-15-10.pcx -crop 640x8+0+410 -depth 8 gray:status.raw || fail "screenshot unreadable"
lit=$(od -An -tu1 -v status.raw | tr -s ' ' '\n' | grep -cv '^0*$')
[ "$lit" -gt 100 ] || fail "no status line below the windows ($lit pixels lit)"
echo "ok: one poly a tap, Escape ends only the entry, NEW SECTOR needs its release, status line shown"
