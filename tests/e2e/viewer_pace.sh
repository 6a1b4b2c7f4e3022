#!/usr/bin/env bash
# With the default configuration the viewer draws at most 35 frames a second,
# so a short press of Up walks a short way: a press of 0.2 s moves the viewer
# at most 1000 units. The position is read back from the engine's screenshots:
# each is compared with frames that ostrel-tool render draws at the start and
# at every 100 units along the walk (Up moves 100 units a frame).
set -u
. "$(dirname "$0")/../support/session.sh"
. "$(dirname "$0")/../support/window.sh"

cd "$work"
# Without its script statements: the tool draws no scripts, and a crate turned
# by one would make every picture differ from the tool's.
grep -v '^ *objectscript ' "$data/world.txt" > world.txt || fail "no demo world in $data"
copyassets
# No maxfps line: the default cap. No lighting, so the tool draws the same frames.
printf 'disclamer = 0\nworld = world.txt\nwidth = 320\nheight = 240\n' > ostrel.cfg

startengine

screenshot 15
holdkey Up 0.2
sleep 0.5
screenshot 16
endwithkey Escape 0.3
[ $status -eq 0 ] || fail "exit code $status: $(cat out.txt)"
[ -f 7-15-17.pcx ] && fail "more screenshots than presses of P"

# The picture below the frame-rate read-out (its top 8 rows change every frame).
body() { convert "$1" -crop 320x232+0+8 +repage "$2"; }
body 7-15-15.pcx start.png
body 7-15-16.pcx after.png

# Which of the frames drawn 0, 100, ... 3000 units along the walk the picture is.
read -r x y z < <(sed -n 's/^viewpoint *\([-0-9]*\), *\([-0-9]*\), *\([-0-9]*\).*/\1 \2 \3/p' world.txt)
position() {
  local k
  for k in $(seq 0 30); do
    "$tool" render world.txt --camera "$x,$y,$((z + 100 * k)),0,0" --size 320x240 \
      --readouts -o frame.png > /dev/null || fail "ostrel-tool render failed"
    body frame.png frame-body.png
    if [ "$(compare -metric AE "$1" frame-body.png null: 2>&1)" = "0" ]; then
      echo $((100 * k))
      return
    fi
  done
  echo none
}
start=$(position start.png)
[ "$start" = "0" ] || fail "the first screenshot is not the frame at the viewpoint (found: $start)"
moved=$(position after.png)
[ "$moved" != "none" ] || fail "the screenshot after the walk is no frame along the walk"
[ "$moved" -gt 0 ] || fail "a 0.2 s press of Up did not move the viewer"
[ "$moved" -le 1000 ] || fail "a 0.2 s press of Up moved the viewer $moved units (at most 1000)"
echo "ok   a 0.2 s press of Up moved the viewer $moved units"
