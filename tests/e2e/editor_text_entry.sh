#!/usr/bin/env bash
# Text entry and the walk the guide gives, as a user meets them in the real
# engine on the demo world: a rename typed past its 19 characters, with W, T
# and P among the letters past them, waits for Enter and keeps the first 19,
# and none of the rest acts as the editor's command (no screenshot, no portal
# pick that would hold the editor); the world written at the end loads. Then,
# with "blankwld = 1" in the configuration as run-editor.sh --blank leaves it,
# "ostrel test.txt --set editor=0 --set dolight=1" walks the world written:
# its picture is a room, not black.
set -u
. "$(dirname "$0")/../support/session.sh"
. "$(dirname "$0")/../support/window.sh"
. "$(dirname "$0")/../support/pointer.sh"

editorfolder demo
startengine
home

# The right button on the first sector's line, then 25 letters and Enter.
press 3 420 295
xdotool type --delay 100 abcdefghijklmnopqrsWTPwtp; sleep 0.3
xdotool key Return; sleep 1
[ -f 7-15-10.pcx ] && fail "a W typed past the name's 19 characters took a screenshot"
endwithkey Escape 0.3
[ $status -eq 0 ] || fail "exit code $status: $(cat out.txt)"
grep -q "Editor completed succesfully" out.txt || fail "no success message: $(cat out.txt)"
summary=$("$tool" check test.txt) || fail "test.txt does not load: $summary"
grep -q 'sector "abcdefghijklmnopqrs"' test.txt ||
  fail "the renamed sector should keep the first 19 letters: $(grep '  sector' test.txt | head -3)"

# The walk the guide gives after run-editor.sh --blank.
printf 'blankwld = 1\n' >> ostrel.cfg
"$bin" test.txt --set editor=0 --set dolight=1 > walk.txt 2>&1 < /dev/null &
pid=$!
wid=$(timeout 20 xdotool search --sync --onlyvisible --class . | head -1)
[ -n "$wid" ] || fail "no window appeared within 20 s: $(cat walk.txt)"
sleep 1
focuswindow "$wid"
screenshot 15
convert 7-15-15.pcx -crop 640x220+0+20 +repage -depth 8 gray:walk.gray || fail "walk screenshot unreadable"
black=$(od -An -v -tu1 walk.gray | tr -s ' ' '\n' | awk 'NF && $1 < 8 {n++} END {print n+0}')
[ "$black" -lt 70400 ] || fail "the walk's picture is $black of 140800 pixels black: the world was not read"
endwithkey Escape 0.3
grep -q "All done!!!" walk.txt || fail "the walk did not end normally: $(cat walk.txt)"
echo "ok: a rename past 19 letters kept them, and the walk with blankwld = 1 showed the world ($black of 140800 pixels black)"
