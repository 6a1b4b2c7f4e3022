#!/usr/bin/env bash
# The demo's light under a real window: a run that computes the light maps and
# saves them ends with "Done saving world!!!" and writes the same file the
# tool makes; the next run loads it. Screenshots of the demo at its start show
# what each lighting key adds: the light maps (against "dolight" 0), coloured
# light (against "docoloredlight" 0) and the moving spot (against "dodynamic" 0).
set -u
. "$(dirname "$0")/../support/session.sh"
banner=$'\n\n                              STATUS REPORT'

cd "$work"
cp "$data/world.txt" "$data"/*.oas . || fail "no demo world in $data"
for f in textest3.pcx warn.pcx mouse.pcx shade.dat mix.dat rgb.dat world.alm; do
  cp "$assets/$f" . || fail "asset $f missing from $assets"
done

# Waits for the engine's window, presses P once (a picture 7-15-15.pcx), then
# Escape; the run must end with "All done!!!". $1: the picture's new name.
screenshot() {
  rm -f 7-15-15.pcx t7-15-15.pcx 7-15-15.bmp  # a screenshot never overwrites a picture
  "$bin" > out.txt 2>&1 < /dev/null &
  pid=$!
  wid=$(timeout 20 xdotool search --sync --onlyvisible --class . | head -1)
  [ -n "$wid" ] || fail "no window appeared within 20 s: $(cat out.txt)"
  sleep 1
  kill -0 "$pid" 2>/dev/null || fail "the engine ended at once: $(cat out.txt)"
  xdotool windowfocus --sync "$wid" 2>/dev/null
  xdotool keydown p; sleep 0.15; xdotool keyup p; sleep 0.5
  xdotool keydown Escape; sleep 0.3; xdotool keyup Escape
  for _ in $(seq 50); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$pid" 2>/dev/null && fail "the engine is still running 5 s after Escape"
  wait "$pid"
  pid=""
  [ "$(cat out.txt)" = "All done!!!$banner" ] || fail "the run ended with: $(cat out.txt)"
  [ -f 7-15-15.pcx ] || fail "P gave no picture"
  # Below the frame-rate read-out, which changes from run to run.
  convert 7-15-15.pcx -crop 320x232+0+8 +repage "$1"
}
differ() {
  [ "$(compare -metric AE "$1" "$2" null: 2>&1)" != "0" ] || fail "$3: $1 and $2 are the same picture"
}
config() {
  printf 'disclamer = 0\nworld = world.txt\nwidth = 320\nheight = 240\n%s' "$1" > ostrel.cfg
}

# A computing run that saves: no window frames of the viewer, the status text.
config $'dolight = 1\nloadlight = 0\nsavelight = 1\n'
rm -f world.alm
timeout 60 "$bin" > out.txt 2>&1 < /dev/null || fail "the saving run failed: $(cat out.txt)"
[ "$(cat out.txt)" = "Done saving world!!!$banner" ] || fail "the saving run ended with: $(cat out.txt)"
[ -s world.alm ] || fail "the saving run wrote no world.alm"
"$tool" light world.txt -o tool.alm > /dev/null || fail "ostrel-tool light failed"
cmp -s world.alm tool.alm || fail "the engine's and the tool's light files differ"

# The next run loads it.
config $'dolight = 1\ndocoloredlight = 1\n'
screenshot saved.png

# The demo as its configuration has it, then one key changed at a time. The
# scripted crates move from frame to frame, so the pictures are taken of the
# same world without its scripts (the light file fits it: the scripts change
# no poly), and two runs of one configuration must give the same picture.
grep -v '^ *objectscript ' world.txt > still.txt
cp "$assets/world.alm" still.alm
cfg=$(sed 's/^world = .*/world = still.txt/' "$data/ostrel.cfg")
printf '%s\n' "$cfg" > ostrel.cfg
screenshot demo.png
for change in "dodynamic = 0" "docoloredlight = 0" "dolight = 0"; do
  printf '%s\n%s\n' "$cfg" "$change" > ostrel.cfg
  # Each picture after the first leaves the spot out as well, so that only the
  # key named differs from the picture before it.
  [ "$change" != "dodynamic = 0" ] && echo "dodynamic = 0" >> ostrel.cfg
  screenshot "${change%% *}.png"
done
printf '%s\ndodynamic = 0\n' "$cfg" > ostrel.cfg
screenshot again.png
[ "$(compare -metric AE dodynamic.png again.png null: 2>&1)" = "0" ] ||
  fail "two runs of one configuration gave different pictures"
differ demo.png dodynamic.png "the moving spot"
differ dodynamic.png docoloredlight.png "coloured light"
differ docoloredlight.png dolight.png "the light maps"
echo "ok"
