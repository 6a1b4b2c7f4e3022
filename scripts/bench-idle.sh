#!/usr/bin/env bash
# Where a lit frame goes and how long the band workers wait:
#   scripts/bench-idle.sh [ROUNDS] [ENGINE]
# runs ENGINE's (default build/ostrel) lit timedemo (the demo world in the
# demo's own light settings) at 320x240, 640x480 and 1280x960, threads 0, no
# frame cap, ROUNDS times (default 3), with OSTREL_BANDSTATS set, and prints
# per run the frames per second, the frame loop's time per frame in its parts
# and the share of the run the band workers spent waiting. BENCH_CPUS=LIST
# runs it under taskset on those CPUs; BENCH_THREADS sets the threads.
set -euo pipefail
if [ -z "${DISPLAY:-}" ] && [ -z "${IDLE_INSIDE:-}" ]; then
  exec env IDLE_INSIDE=1 xvfb-run -a -s "-screen 0 1600x1200x24" bash "$0" "$@"
fi
here="$(cd "$(dirname "$0")/.." && pwd)"
rounds=${1:-3}
engine="$(cd "$(dirname "${2:-$here/build/ostrel}")" && pwd)/$(basename "${2:-$here/build/ostrel}")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$(dirname "$engine")/assets/"* "$here/data/world.txt" "$here/data/"*.oas "$work/"
grep -v '^//' "$here/data/ostrel.cfg" | grep -v '^\(width\|height\|scale\|disclamer\|world\) ' > "$work/lit.keys"
pin=()
[ -n "${BENCH_CPUS:-}" ] && pin=(taskset -c "$BENCH_CPUS")
echo "nproc $(nproc), CPUs ${BENCH_CPUS:-all}, threads ${BENCH_THREADS:-0}, load $(cut -d' ' -f1-3 /proc/loadavg)"
for entry in 320x240:8000 640x480:4000 1280x960:1500; do
  size=${entry%%:*} frames=${entry##*:}
  for round in $(seq "$rounds"); do
    {
      printf 'disclamer = 0\nworld = world.txt\nwidth = %s\nheight = %s\n' "${size%x*}" "${size#*x}"
      printf 'timedemo = %s\nmaxfps = 0\nthreads = %s\nscale = 1\n' "$frames" "${BENCH_THREADS:-0}"
      cat "$work/lit.keys"
    } > "$work/ostrel.cfg"
    out=$(cd "$work" && OSTREL_BANDSTATS=1 timeout 300 "${pin[@]}" "$engine" < /dev/null 2>&1)
    fps=$(sed -n 's/^Timed .* seconds: \([0-9.]*\) frames per second$/\1/p' <<< "$out")
    parts=$(sed -n 's/^Per frame: //p' <<< "$out")
    idle=$(sed -n 's/^Band workers: \(.*\)$/\1/p' <<< "$out")
    echo "$size round $round: $fps fps; $parts; workers $idle"
  done
done
echo "load $(cut -d' ' -f1-3 /proc/loadavg)"
