#!/usr/bin/env bash
# Walks through the demo world in the real engine: a screenshot at the start,
# then Up held until the viewer stands still in front of the glass screen in
# the gallery (two screenshots in a row show the same picture), then Escape.
# The run must end with "All done!!!", every P must give one screenshot pair of
# the right sizes, and the last picture must show the world close up, not the
# empty black of a viewer that walked out of it.
set -u
bin=${OSTREL_BIN:?}
assets=${OSTREL_ASSETS:?}
data=${OSTREL_DATA:?}
work=$(mktemp -d)
pid=""
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

cd "$work"
cp "$data/world.txt" "$data/ostrel.cfg" . || fail "no demo world in $data"
for f in textest3.pcx warn.pcx mouse.pcx shade.dat mix.dat rgb.dat; do
  cp "$assets/$f" . || fail "asset $f missing from $assets"
done

"$bin" > out.txt 2>&1 < /dev/null &
pid=$!
wid=$(timeout 20 xdotool search --sync --onlyvisible --class . | head -1)
[ -n "$wid" ] || fail "no window appeared within 20 s: $(cat out.txt)"
sleep 1
kill -0 "$pid" 2>/dev/null || fail "the engine ended at once: $(cat out.txt)"
xdotool windowfocus --sync "$wid" 2>/dev/null

# A press of P shorter than the engine's 200 ms wait after a screenshot gives
# exactly one picture.
shots=0
shoot() {
  xdotool keydown p; sleep 0.15; xdotool keyup p; sleep 0.5
  shots=$((shots + 1))
}
shot() { echo "7-15-$((14 + $1)).pcx"; }
# The picture below the frame-rate read-out (its top 8 rows change every frame).
body() { convert "$1" -crop 320x232+0+8 +repage "$2"; }

shoot
[ -f "$(shot 1)" ] || fail "P at the start gave no $(shot 1)"

stopped=0
for _ in $(seq 8); do
  xdotool keydown Up; sleep 3; xdotool keyup Up; sleep 0.3
  shoot
  [ -f "$(shot $shots)" ] || fail "P gave no $(shot $shots)"
  body "$(shot $((shots - 1)))" previous.png
  body "$(shot $shots)" current.png
  if [ "$(compare -metric AE previous.png current.png null: 2>&1)" = "0" ] && [ $shots -gt 2 ]; then
    stopped=1
    break
  fi
done
[ $stopped -eq 1 ] || fail "after holding Up for $((3 * (shots - 1))) s the viewer was still moving"

# Held for a while: the engine looks at Escape once a frame, so a press and
# release between two looks would go unseen.
xdotool keydown Escape; sleep 0.3; xdotool keyup Escape
for _ in $(seq 50); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "the engine is still running 5 s after Escape"
wait "$pid"
status=$?
pid=""
[ $status -eq 0 ] || fail "exit code $status"

expected=$'All done!!!\n\n                              STATUS REPORT'
[ "$(cat out.txt)" = "$expected" ] || { echo "output:"; od -c out.txt | head; fail "unexpected output"; }

for n in $(seq 15 $((14 + shots))); do
  [ "$(identify -format '%w %h' "7-15-$n.pcx" 2>/dev/null)" = "320 240" ] ||
    fail "7-15-$n.pcx is not a 320x240 picture"
  [ "$(identify -format '%w %h' "t7-15-$n.pcx" 2>/dev/null)" = "160 125" ] ||
    fail "t7-15-$n.pcx is not a 160x125 picture"
done
[ -f "7-15-$((15 + shots)).pcx" ] && fail "more screenshots than presses of P"

first=$(shot 1)
last=$(shot $shots)
body "$first" first.png
body "$last" last.png
lit=$(convert last.png -fill white +opaque black -format '%[fx:mean]' info:)
awk -v f="$lit" 'BEGIN { exit !(f > 0.9) }' ||
  fail "the last picture is mostly black ($lit lit): the viewer left the world"
differing=$(compare -metric AE first.png last.png null: 2>&1)
awk -v n="$differing" 'BEGIN { exit !(n > 20000) }' ||
  fail "the last picture differs from the first in only $differing pixels: the viewer did not move"

echo "ok   walked $((3 * (shots - 1))) s, stopped, $shots screenshot pairs"
