#!/usr/bin/env bash
# The demo as shipped (lit, coloured, the moving spot) walked without a frame
# cap, at thousands of frames a second: the viewer moves, every P gives one
# screenshot pair of the right sizes (one press read in one frame only), and
# Escape ends the run normally.
set -u
. "$(dirname "$0")/../support/session.sh"
. "$(dirname "$0")/../support/window.sh"

cd "$work"
cp "$data/world.txt" "$data/ostrel.cfg" "$data"/*.oas . || fail "no demo world in $data"
copyassets
cp "$assets/world.alm" . || fail "no light maps in $assets"
printf 'maxfps = 0\nthreads = 0\n' >> ostrel.cfg

startengine
screenshot 15
xdotool keydown Up; sleep 1.5; xdotool keyup Up
xdotool keydown Left; sleep 0.7; xdotool keyup Left
screenshot 16
endwithkey Escape 0.3
[ $status -eq 0 ] || fail "exit code $status: $(cat out.txt)"
expected=$'All done!!!\n\n                              STATUS REPORT'
[ "$(cat out.txt)" = "$expected" ] || { echo "output:"; od -c out.txt | head; fail "unexpected output"; }
for n in 15 16; do
  [ "$(identify -format '%w %h' "7-15-$n.pcx" 2>/dev/null)" = "320 240" ] ||
    fail "7-15-$n.pcx is not a 320x240 picture"
  [ "$(identify -format '%w %h' "t7-15-$n.pcx" 2>/dev/null)" = "160 125" ] ||
    fail "t7-15-$n.pcx is not a 160x125 picture"
done
convert 7-15-15.pcx -crop 320x232+0+8 +repage first.png
convert 7-15-16.pcx -crop 320x232+0+8 +repage second.png
[ "$(compare -metric AE first.png second.png null: 2>&1)" != "0" ] || fail "walking and turning changed nothing"
[ -f 7-15-17.pcx ] && fail "more screenshots than presses of P"
echo "ok   walked uncapped, two screenshots, Escape"
