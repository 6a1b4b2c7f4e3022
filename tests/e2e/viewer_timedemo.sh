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

# OSTREL_BANDSTATS: the same line, then where a frame went and how much of the
# run the band workers waited (a share of it, 0 to 100).
printf 'disclamer = 0\nworld = world.txt\nmaxfps = 0\ntimedemo = 200\nthreads = 3\n' > ostrel.cfg
OSTREL_BANDSTATS=1 timeout 60 "$bin" > stats.txt 2>&1 < /dev/null || fail "exit code $? with OSTREL_BANDSTATS: $(cat stats.txt)"
grep -qE '^Timed 200 frames in [0-9]+\.[0-9]{3} seconds: [0-9]+\.[0-9] frames per second$' stats.txt ||
  fail "no timing line with OSTREL_BANDSTATS: $(cat stats.txt)"
parts=$(grep -m1 '^Per frame: ' stats.txt) || fail "no per-frame line: $(cat stats.txt)"
[[ $parts =~ ^Per\ frame:\ ([0-9.]+)\ us,\ the\ spot\ ([0-9.]+)\ us,\ the\ rest\ of\ the\ front\ end\ ([0-9.]+)\ us,\ the\ fill\ and\ the\ present\ ([0-9.]+)\ us$ ]] ||
  fail "per-frame line not in its form: '$parts'"
sum=$(echo "${BASH_REMATCH[2]} + ${BASH_REMATCH[3]} + ${BASH_REMATCH[4]} <= ${BASH_REMATCH[1]} + 0.2" | bc)
[ "$sum" = 1 ] || fail "the frame's parts add up to more than the frame: '$parts'"
idle=$(grep -m1 '^Band workers: ' stats.txt) || fail "no band workers line: $(cat stats.txt)"
[[ $idle =~ ^Band\ workers:\ 2,\ idle\ ([0-9]+\.[0-9])\ %\ of\ the\ run$ ]] || fail "band workers line not in its form: '$idle'"
ok=$(echo "${BASH_REMATCH[1]} <= 100" | bc)
[ "$ok" = 1 ] || fail "idle share above 100: '$idle'"
echo "ok   $line"
echo "ok   $parts; $idle"
