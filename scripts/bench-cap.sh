#!/usr/bin/env bash
# What the demo as shipped costs while walking at its frame-rate cap: the
# engine (Release build) on data/world.txt with data/ostrel.cfg as it is (lit,
# the moving spot, scale 2, the default maxfps of 35), under one virtual
# display, the viewer turning and walking (xdotool holds Left, and Up half of
# the time) for SECONDS (default 10) once the world is up. Per run it prints:
#   cores    the engine's CPU time (utime + stime of /proc/PID/stat) over the
#            walk, divided by the walk's wall time;
#   fps      frames put on the display per second over the walk, counted by
#            scripts/presentcount.c (LD_PRELOAD, the X puts);
#   late     gaps between two puts longer than 1.5 frame periods;
#   threads  the most threads the engine had.
# ROUNDS rounds (default 3) of threads 0 and threads 1, alternating; with
# BENCH_BASELINE=ENGINE (another build's engine, its assets beside it) that
# build's runs alternate with ours. BENCH_CPUS (a taskset list) pins every run.
#   scripts/bench-cap.sh [ROUNDS] [SECONDS]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
if [ -z "${BENCH_CAP_INSIDE:-}" ]; then
  exec env BENCH_CAP_INSIDE=1 xvfb-run -a -s "-screen 0 1400x1100x24" bash "$0" "$@"
fi
rounds=${1:-3}
seconds=${2:-10}
command -v xdotool > /dev/null || { echo "bench-cap: xdotool is missing (scripts/install-deps.sh)" >&2; exit 1; }
[ -x "$top/build/ostrel" ] || "$top/scripts/build.sh"
cpus=${BENCH_CPUS:-$(taskset -pc $$ | sed 's/.*: //')}
baseline=${BENCH_BASELINE:-}

work=$(mktemp -d)
pid=""
trap '[ -z "$pid" ] || kill "$pid" 2> /dev/null; rm -rf "$work"' EXIT
cc -O2 -shared -fPIC -o "$work/presentcount.so" "$top/scripts/presentcount.c" -ldl

# stage FOLDER ENGINE: the demo as shipped, with the assets of ENGINE's build.
stage() {
  mkdir -p "$1"
  cp "$(dirname "$2")/assets/"* "$top/data/"*.txt "$top/data/"*.oas "$top/data/ostrel.cfg" "$1/"
}
stage "$work/ours" "$top/build/ostrel"
[ -z "$baseline" ] || stage "$work/base" "$baseline"
maxfps=$(sed -n 's/^maxfps *= *\([0-9]*\).*/\1/p' "$top/data/ostrel.cfg")
maxfps=${maxfps:-35}

cputicks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

# walk FOLDER ENGINE THREADS: one walk; prints "cores fps late threads".
walk() {
  grep -v '^threads ' "$top/data/ostrel.cfg" > "$1/ostrel.cfg"
  printf 'threads = %s\n' "$3" >> "$1/ostrel.cfg"
  rm -f "$1/counted"
  (cd "$1" && PRESENTCOUNT_OUT="$1/counted" PRESENTCOUNT_PERIOD_US=$((1000000 / maxfps)) \
    LD_PRELOAD="$work/presentcount.so" exec taskset -c "$cpus" "$2" > "$1/out.txt" 2>&1 < /dev/null) &
  pid=$!
  local wid
  wid=$(timeout 20 xdotool search --sync --onlyvisible --class . | head -n 1)
  [ -n "$wid" ] || { echo "bench-cap: no window: $(cat "$1/out.txt")" >&2; exit 1; }
  # taskset execs the engine: the pid is the engine's.
  sleep 1
  xdotool windowfocus --sync "$wid" 2> /dev/null || true
  xdotool keydown Left
  local t0 c0 t1 c1 half
  t0=$(date +%s.%N) c0=$(cputicks "$pid")
  half=$(awk -v s="$seconds" 'BEGIN { print s / 4 }')
  for _ in 1 2; do
    xdotool keydown Up; sleep "$half"; xdotool keyup Up; sleep "$half"
  done
  t1=$(date +%s.%N) c1=$(cputicks "$pid")
  xdotool keyup Left
  xdotool key --delay 300 Escape
  for _ in $(seq 50); do kill -0 "$pid" 2> /dev/null || break; sleep 0.1; done
  kill "$pid" 2> /dev/null || true
  wait "$pid" 2> /dev/null || true
  pid=""
  local hz
  hz=$(getconf CLK_TCK)
  # The counter's line covers the whole run; the walk's puts are its rate
  # over the span of the puts (start-up and the ending are a few frames).
  awk -v c0="$c0" -v c1="$c1" -v t0="$t0" -v t1="$t1" -v hz="$hz" '
    { x = $2 + $4; if (x > best) { best = x; span = $12; late = $18; threads = $16 } }
    END { printf "%.3f %.1f %d %d\n", (c1 - c0) / hz / (t1 - t0), (span > 0 ? best / span : 0), late, threads }' \
    "$1/counted"
}

echo "cores $(nproc) (nproc), runs pinned to CPUs $cpus ($(taskset -c "$cpus" nproc)); maxfps $maxfps; walks of $seconds s"
echo "load average $(cut -d' ' -f1-3 /proc/loadavg) at the start; $rounds rounds, alternating"
printf '%-8s %-8s %-8s %-8s %-6s %s\n' build threads cores fps late "threads seen"
for ((r = 0; r < rounds; r++)); do
  for t in 0 1; do
    read -r c f l n <<< "$(walk "$work/ours" "$top/build/ostrel" "$t")"
    printf '%-8s %-8s %-8s %-8s %-6s %s\n' ours "$t" "$c" "$f" "$l" "$n"
    if [ -n "$baseline" ]; then
      read -r c f l n <<< "$(walk "$work/base" "$baseline" "$t")"
      printf '%-8s %-8s %-8s %-8s %-6s %s\n' base "$t" "$c" "$f" "$l" "$n"
    fi
  done
done
echo "load average $(cut -d' ' -f1-3 /proc/loadavg) at the end"
