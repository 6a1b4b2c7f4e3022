#!/usr/bin/env bash
# Short taps in the real engine: five taps of P (each about 12 ms, shorter than
# a frame at the default 35 frames a second) a few hundred ms apart give five
# screenshot pairs, neither fewer (a tap let go before the frame looked at the
# keys is still seen) nor more.
set -u
. "$(dirname "$0")/../support/session.sh"
. "$(dirname "$0")/../support/window.sh"

cd "$work"
cp "$data/world.txt" "$data/ostrel.cfg" "$data"/*.oas . || fail "no demo world in $data"
copyassets
cp "$assets/world.alm" . || fail "asset world.alm missing from $assets"
grep -q '^maxfps' ostrel.cfg && fail "the demo configuration sets maxfps; this test wants the default cap"

startengine

for _ in 1 2 3 4 5; do
  xdotool key p
  sleep 0.4
done
# The fifth pair, then time for a sixth that must not come.
waitfor 50 thumbnailready 19 || fail "five taps of P gave $(ls 7-15-*.pcx 2>/dev/null | wc -l) pictures: $(ls)"
sleep 1
for n in 15 16 17 18 19; do
  [ "$(identify -format '%w %h' "7-15-$n.pcx" 2>/dev/null)" = "320 240" ] || fail "7-15-$n.pcx is not a 320 x 240 picture"
  thumbnailready $n || fail "no thumbnail t7-15-$n.pcx"
done
[ -e 7-15-20.pcx ] && fail "five taps of P gave more than five pairs: $(ls)"

endwithkey Escape 0.15
[ "$status" -eq 0 ] || fail "the engine ended with $status: $(cat out.txt)"
grep -q 'All done!!!' out.txt || fail "no 'All done!!!' at the end: $(cat out.txt)"
echo "viewer_tap: ok"
