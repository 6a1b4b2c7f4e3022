#!/usr/bin/env bash
# "timedemo = N": the viewer walks the camera path for N frames in its window,
# reads no input, keeps no frame cap, and ends through the status exit with
# the timing; the rate printed is the frames over the seconds printed.
set -u
bin=${OSTREL_BIN:?}
assets=${OSTREL_ASSETS:?}
data=${OSTREL_DATA:?}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cd "$work"
cp "$data"/world.txt "$data"/*.oas . || fail "no demo world in $data"
for f in textest3.pcx warn.pcx mouse.pcx shade.dat mix.dat rgb.dat; do
  cp "$assets/$f" . || fail "asset $f missing from $assets"
done
# maxfps 35 would take 57 s for 2000 frames: the timedemo must not keep it.
printf 'disclamer = 0\nworld = world.txt\nmaxfps = 35\ntimedemo = 2000\n' > ostrel.cfg

start=$(date +%s.%N)
timeout 60 "$bin" > out.txt 2>&1 < /dev/null
status=$?
took=$(echo "$(date +%s.%N) - $start" | bc)
[ $status -eq 0 ] || fail "exit code $status: $(cat out.txt)"
line=$(grep -m1 '^Timed ' out.txt) || fail "no timing line: $(cat out.txt)"
[[ $line =~ ^Timed\ 2000\ frames\ in\ ([0-9]+\.[0-9]{3})\ seconds:\ ([0-9]+\.[0-9])\ frames\ per\ second$ ]] ||
  fail "timing line not in its form: '$line'"
seconds=${BASH_REMATCH[1]} rate=${BASH_REMATCH[2]}
grep -q 'STATUS REPORT' out.txt || fail "not the status exit: $(cat out.txt)"
# The rate is 2000 / seconds, up to the rounding of both figures.
ok=$(echo "r = 2000 / $seconds; d = r - $rate; if (d < 0) d = -d; d <= 0.05 + r * 0.00051 / $seconds" | bc -l)
[ "$ok" = "1" ] || fail "rate $rate is not 2000 frames over $seconds s"
ok=$(echo "$took < 30" | bc)
[ "$ok" = "1" ] || fail "2000 frames took $took s: the frame cap was kept"
echo "ok   $line"
