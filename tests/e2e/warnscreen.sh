#!/usr/bin/env bash
# A fresh configuration (one comment line) shows the warning picture in a
# window; a typed key ends the run with the warning text and the banner.
set -u
bin=${OSTREL_BIN:?}
assets=${OSTREL_ASSETS:?}
work=$(mktemp -d)
pid=
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }
. "$(dirname "$0")/../support/window.sh"
cd "$work"

cp "$assets"/textest3.pcx "$assets"/warn.pcx "$assets"/mouse.pcx \
   "$assets"/shade.dat "$assets"/mix.dat "$assets"/rgb.dat .
echo "// fresh configuration" > ostrel.cfg

"$bin" > out.txt 2> err.txt < /dev/null &
pid=$!

wid=$(timeout 20 xdotool search --sync --onlyvisible --class . | head -1)
[ -n "$wid" ] || fail "no window appeared within 20 s"
sleep 1
kill -0 "$pid" 2>/dev/null || fail "the engine ended before a key was typed: $(cat out.txt)"

# The window's place and size on the root window.
eval "$(xdotool getwindowgeometry --shell "$wid")"
[ "$WIDTH" = 320 ] && [ "$HEIGHT" = 200 ] || fail "window is ${WIDTH}x${HEIGHT}, not 320x200"
import -window root root.png || fail "no screenshot"
convert root.png -crop "320x200+$X+$Y" +repage shown.png

# The picture shown must be warn.pcx through the 6-bit colour table: every
# colour of the file appears as often as in the file, except that the bouncing
# pixel (colour 2 of its palette) covers one black pixel.
histogram() {
  convert "$1" -format %c histogram:info:- |
    sed -E 's/^ *([0-9]+): *\( *([0-9]+), *([0-9]+), *([0-9]+).*/\1 \2 \3 \4/'
}
histogram warn.pcx | awk '
  function dac(v) { return int(int(v / 4) * 255 / 63 + 0.5) }
  { print $1, dac($2) "," dac($3) "," dac($4) }' | sort -k2 > expected.txt
histogram shown.png | awk '{ print $1, $2 "," $3 "," $4 }' | sort -k2 > actual.txt
pixel=$(awk 'BEGIN { v = int(int(80 / 4) * 255 / 63 + 0.5); print "255,255," v }')
mismatch=$(join -1 2 -2 2 -a 1 -a 2 -e 0 -o 0,1.1,2.1 expected.txt actual.txt | awk -v pixel="$pixel" '
  $1 == "0,0,0" { if ($3 != $2 && $3 != $2 - 1) print; next }
  $1 == pixel   { if ($3 > 1) print; next }
  $2 != $3      { print }')
[ -z "$mismatch" ] || fail "the screen does not show warn.pcx (colour expected shown): $mismatch"
grep -q "^1 $pixel\$" actual.txt || fail "the bouncing pixel ($pixel) is not on the screen"

focuswindow "$wid"
endwithkey space 0.1

expected=$'Now that you got that load ostrel.cfg, and just look at it!!!\nI did this because everyone kept asking me bout obvious cfg file stuff.\n\n                              STATUS REPORT\n'
[ "$(cat out.txt; echo x)" = "${expected}x" ] || {
  echo "--- expected"; printf '%s' "$expected" | od -c | tail -5
  echo "--- actual"; od -c out.txt | tail -5
  fail "the output is not the warning text followed by the banner"
}
[ $status -eq 0 ] || fail "exit code $status"
echo "ok warning screen"
