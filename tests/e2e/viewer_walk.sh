#!/usr/bin/env bash
# Walks through the demo world in the real engine: a screenshot at the start,
# then Up held until the viewer stands still in front of the glass screen in
# the gallery (two screenshots in a row show the same picture), then Escape.
# The run must end with "All done!!!", every P must give one screenshot pair of
# the right sizes, and the last picture must be the frame ostrel-tool render
# draws where the glass stops the viewer.
set -u
. "$(dirname "$0")/../support/session.sh"
. "$(dirname "$0")/../support/window.sh"

cd "$work"
cp "$data/world.txt" "$data/ostrel.cfg" "$data"/*.oas . || fail "no demo world in $data"
copyassets
# The walk is compared with the tool's unlit frames, and the moving light's
# range pulses every frame (two pictures of a viewer standing still would
# differ): the walk goes without the light maps and the spot.
printf 'dolight = 0\ndodynamic = 0\n' >> ostrel.cfg

startengine

shots=0
shoot() {
  shots=$((shots + 1))
  screenshot $((14 + shots))
}
shot() { echo "7-15-$((14 + $1)).pcx"; }
# The picture below the frame-rate read-out (its top 8 rows change every frame).
body() { convert "$1" -crop 320x232+0+8 +repage "$2"; }

shoot

stopped=0
for _ in $(seq 8); do
  xdotool keydown Up; sleep 3; xdotool keyup Up; sleep 0.3
  shoot
  body "$(shot $((shots - 1)))" previous.png
  body "$(shot $shots)" current.png
  if [ "$(compare -metric AE previous.png current.png null: 2>&1)" = "0" ] && [ $shots -gt 2 ]; then
    stopped=1
    break
  fi
done
[ $stopped -eq 1 ] || fail "after holding Up for $((3 * (shots - 1))) s the viewer was still moving"

endwithkey Escape 0.3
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

# Where the viewer stopped: the glass screen of the gallery is the plane
# z = 4000 (5 grid steps of 800) from x = -1600 to 600; walking straight
# north from the world's viewpoint (x 400) the viewer meets it and is held 200
# in front of it, at z = 3800, with x and y unchanged.
read -r x y z < <(sed -n 's/^viewpoint *\([-0-9]*\), *\([-0-9]*\), *\([-0-9]*\).*/\1 \2 \3/p' world.txt)
[ "$x,$y" = "400,-400" ] || fail "the demo world's viewpoint moved to $x,$y,$z: work out the stop again"
"$tool" render world.txt --camera "$x,$y,3800,0,0" --size 320x240 --readouts -o stop.png > render.log 2>&1 ||
  fail "ostrel-tool render failed: $(cat render.log)"
body stop.png stop-body.png
body "$(shot $shots)" last.png
differing=$(compare -metric AE stop-body.png last.png null: 2>&1)
[ "$differing" = "0" ] ||
  fail "the last picture is not the frame at ($x, $y, 3800) in front of the glass: $differing pixels differ"
first=$(shot 1)
body "$first" first.png
differing=$(compare -metric AE first.png last.png null: 2>&1)
awk -v n="$differing" 'BEGIN { exit !(n > 20000) }' ||
  fail "the last picture differs from the first in only $differing pixels: the viewer did not move"

echo "ok   walked $((3 * (shots - 1))) s, stopped at ($x, $y, 3800), $shots screenshot pairs"
