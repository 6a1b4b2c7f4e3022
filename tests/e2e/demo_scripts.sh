#!/usr/bin/env bash
# The demo world's placed objects move by their scripts: standing still, two
# screenshots a second apart differ, while the same world without its
# objectscript statements gives the same picture twice (the moving light and
# everything else stay as they were). The scripts themselves, run by
# ostrel-tool script: the hall crate turns, crate one bobs and turns, and crate
# two slides away when it is touched and comes back.
set -u
if [ -z "${DISPLAY:-}" ]; then echo "SKIP: no DISPLAY (run under xvfb-run)"; exit 77; fi
. "$(dirname "$0")/../support/session.sh"

cd "$work"
cp "$data/world.txt" "$data/ostrel.cfg" "$data"/*.oas . || fail "no demo world or scripts in $data"
copyassets
[ "$("$tool" check world.txt | tail -1)" = "scripts 3" ] || fail "check: $("$tool" check world.txt)"
# The moving light's spot pulses every frame, and the light file is made for
# world.txt alone: the pictures here go without both.
printf 'dolight = 0\ndodynamic = 0\n' >> ostrel.cfg

# The picture below the frame-rate read-out (its top 8 rows change every frame).
body() { convert "$1" -crop 320x232+0+8 +repage "$2"; }

# run WORLD: two screenshots one second apart from the start, then Escape;
# prints the number of pixels in which they differ.
run() {
  sed -i "s/^world = .*/world = $1/" ostrel.cfg
  rm -f 7-15-*.pcx t7-15-*.pcx
  "$bin" > out.txt 2>&1 < /dev/null &
  pid=$!
  local wid
  wid=$(timeout 20 xdotool search --sync --onlyvisible --class . | head -1)
  [ -n "$wid" ] || fail "no window appeared within 20 s: $(cat out.txt)"
  sleep 1
  kill -0 "$pid" 2>/dev/null || fail "the engine ended at once: $(cat out.txt)"
  xdotool windowfocus --sync "$wid" 2>/dev/null
  xdotool keydown p; sleep 0.15; xdotool keyup p; sleep 1
  xdotool keydown p; sleep 0.15; xdotool keyup p; sleep 0.5
  xdotool keydown Escape; sleep 0.3; xdotool keyup Escape
  for _ in $(seq 50); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$pid" 2>/dev/null && fail "the engine is still running 5 s after Escape"
  wait "$pid"
  pid=""
  [ "$(cat out.txt)" = $'All done!!!\n\n                              STATUS REPORT' ] ||
    fail "unexpected output: $(cat out.txt)"
  [ -f 7-15-15.pcx ] && [ -f 7-15-16.pcx ] || fail "P gave no screenshots: $(ls)"
  body 7-15-15.pcx first.png
  body 7-15-16.pcx second.png
  compare -metric AE first.png second.png null: 2>&1
}

grep -v '^ *objectscript ' world.txt > still.txt
still=$(run still.txt)
[ "$still" = "0" ] || fail "without scripts the two pictures differ in $still pixels"
moving=$(run world.txt)
awk -v n="$moving" 'BEGIN { exit !(n > 100) }' ||
  fail "with the scripts the two pictures differ in only $moving pixels"
echo "ok   standing still: the scripted crates change $moving pixels in a second, none without scripts"

# frame N of ostrel-tool script FILE ARGS...: "pos X Y Z angles A B C"
frame() {
  local n=$1
  shift
  "$tool" script "$@" | sed -n "s/^frame $n: //p"
}
[ "$(frame 10 turn.oas --frames 10)" = "pos 0 0 0 angles 0 80 0" ] || fail "turn: $(frame 10 turn.oas --frames 10)"
[ "$(frame 30 bob.oas --frames 60)" = "pos 0 -300 0 angles 0 120 0" ] || fail "bob up: $(frame 30 bob.oas --frames 60)"
[ "$(frame 60 bob.oas --frames 60)" = "pos 0 0 0 angles 0 240 0" ] || fail "bob down: $(frame 60 bob.oas --frames 60)"
[ "$(frame 50 door.oas --frames 50)" = "pos 0 0 0 angles 0 0 0" ] || fail "the door moved untouched"
touched() { frame "$1" door.oas --frames 150 --touch 5; }
[ "$(touched 4)" = "pos 0 0 0 angles 0 0 0" ] || fail "door before the touch: $(touched 4)"
[ "$(touched 5)" = "pos 20 0 0 angles 0 0 0" ] || fail "door in the touch's frame: $(touched 5)"
[ "$(touched 29)" = "pos 500 0 0 angles 0 0 0" ] || fail "door open: $(touched 29)"
[ "$(touched 99)" = "pos 500 0 0 angles 0 0 0" ] || fail "door still open: $(touched 99)"
[ "$(touched 125)" = "pos 0 0 0 angles 0 0 0" ] || fail "door closed again: $(touched 125)"
echo "ok   the scripts: a turning crate, a bobbing crate, a crate that slides away when touched"
