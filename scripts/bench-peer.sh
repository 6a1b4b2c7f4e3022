#!/usr/bin/env bash
# Our timedemo against a mature software-rendered peer's, in one run and under
# one virtual display: at 320x240, 640x480 and 1280x960, ROUNDS rounds each
# (default 3), ours and the peer's alternating, then a table of both and the
# ratio of the medians.
#   scripts/bench-peer.sh [ROUNDS]
# Ours: the engine (Release build) on data/world.txt with the configuration
# key timedemo (the bench's camera path), threads 0, no frame-rate cap; unlit,
# and lit as the demo is shipped (data/ostrel.cfg's light keys: the compiled
# light maps, coloured light, the moving spot; the object scripts run in both). The
# peer: dsda-doom (Debian package prboom-plus) playing freedoom2's DEMO1 with
# -fastdemo -nosound -nomusic -window. The peer's packages are installed when
# missing. Then ours at scale 2 against scale 1, alternating the same way.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
# Everything runs under one virtual display of its own.
if [ -z "${BENCH_PEER_INSIDE:-}" ]; then
  exec env BENCH_PEER_INSIDE=1 xvfb-run -a -s "-screen 0 1400x1100x24" bash "$0" "$@"
fi
rounds=${1:-3}
peer=/usr/games/dsda-doom
iwad=/usr/share/games/doom/freedoom2.wad

if [ ! -x "$peer" ] || [ ! -f "$iwad" ]; then
  sudo=""; [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get install -y --no-install-recommends prboom-plus freedoom
fi
command -v xvfb-run > /dev/null || { echo "bench-peer: xvfb-run is missing (scripts/install-deps.sh)" >&2; exit 1; }
[ -x "$top/build/ostrel" ] || "$top/scripts/build.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The peer's demo, taken out of its game file.
python3 - "$iwad" "$work/demo1.lmp" <<'EOF'
import struct, sys
data = open(sys.argv[1], 'rb').read()
count, table = struct.unpack('<ii', data[4:12])
for i in range(count):
    pos, size, name = struct.unpack('<ii8s', data[table + 16 * i:table + 16 * i + 16])
    if name.rstrip(b'\0') == b'DEMO1':
        open(sys.argv[2], 'wb').write(data[pos:pos + size])
        break
else:
    sys.exit('no DEMO1 in ' + sys.argv[1])
EOF

mkdir "$work/ours"
cp "$top/build/assets/"* "$top/data/world.txt" "$top/data/"*.oas "$work/ours/"
# BENCH_BASELINE=ENGINE (another build's engine, its assets beside it) adds
# that build's unlit and lit rounds, alternating with ours.
baseline=${BENCH_BASELINE:-}
if [ -n "$baseline" ]; then
  mkdir "$work/base"
  cp "$(dirname "$baseline")/assets/"* "$top/data/world.txt" "$top/data/"*.oas "$work/base/"
fi

# The demo's own configuration but for its size and window scale.
grep -v '^//' "$top/data/ostrel.cfg" | grep -v '^\(width\|height\|scale\|disclamer\|world\) ' > "$work/lit.cfg"

# timedemo FOLDER ENGINE W H FRAMES SCALE [lit]: frames per second of a timedemo.
timedemo() {
  printf 'disclamer = 0\nworld = world.txt\nwidth = %s\nheight = %s\ntimedemo = %s\nmaxfps = 0\nthreads = 0\nscale = %s\n' \
    "$3" "$4" "$5" "$6" > "$1/ostrel.cfg"
  if [ "${7:-}" = lit ]; then cat "$work/lit.cfg" >> "$1/ostrel.cfg"; fi
  (cd "$1" && timeout 300 "$2" < /dev/null 2>&1) |
    sed -n 's/^Timed [0-9]* frames in [0-9.]* seconds: \([0-9.]*\) frames per second.*/\1/p'
}
# ours W H FRAMES [SCALE] [lit]
ours() { timedemo "$work/ours" "$top/build/ostrel" "$1" "$2" "$3" "${4:-1}" "${5:-}"; }
base() { timedemo "$work/base" "$baseline" "$1" "$2" "$3" 1 "${4:-}"; }

# peer W H: frames per second of the peer's fastdemo.
peerfps() {
  (cd "$work" && timeout 300 "$peer" -iwad "$iwad" -fastdemo "$work/demo1.lmp" -nosound -nomusic \
      -window -geom "$1x$2" < /dev/null 2>&1) |
    sed -n 's/.*= \([0-9.]*\) frames per second.*/\1/p'
}

median() { tr ' ' '\n' | sed '/^$/d' | sort -g | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2}'; }

echo "cores $(nproc), load average $(cut -d' ' -f1-3 /proc/loadavg) at the start; $rounds rounds, alternating"
printf '%-10s %-24s %-24s %-24s %-12s %s\n' size "ours unlit (fps/round)" "ours lit (fps/round)" \
  "peer (fps/round)" "unlit/peer" "lit/peer (medians)"
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }'; }
baserows=""
for size in 320x240 640x480 1280x960; do
  w=${size%x*} h=${size#*x}
  case $size in 320x240) frames=4000 ;; 640x480) frames=2000 ;; *) frames=600 ;; esac
  o="" l="" p="" bo="" bl=""
  for ((r = 0; r < rounds; r++)); do
    o="$o $(ours "$w" "$h" "$frames")"
    [ -z "$baseline" ] || bo="$bo $(base "$w" "$h" "$frames")"
    l="$l $(ours "$w" "$h" "$frames" 1 lit)"
    [ -z "$baseline" ] || bl="$bl $(base "$w" "$h" "$frames" lit)"
    p="$p $(peerfps "$w" "$h")"
  done
  mo=$(echo "$o" | median) ml=$(echo "$l" | median) mp=$(echo "$p" | median)
  printf '%-10s %-24s %-24s %-24s %-12s %s\n' "$size" "${o# }" "${l# }" "${p# }" \
    "$(ratio "$mo" "$mp")" "$(ratio "$ml" "$mp")"
  if [ -n "$baseline" ]; then
    mbo=$(echo "$bo" | median) mbl=$(echo "$bl" | median)
    baserows="$baserows$(printf '%-10s %-24s %-24s %-12s %s' "$size" "${bo# }" "${bl# }" \
      "$(ratio "$mo" "$mbo")" "$(ratio "$ml" "$mbl")")"$'\n'
  fi
done
if [ -n "$baseline" ]; then
  echo "the baseline $baseline in the same rounds; ours over it"
  printf '%-10s %-24s %-24s %-12s %s\n' size "base unlit (fps/round)" "base lit (fps/round)" \
    "unlit ours/base" "lit ours/base (medians)"
  printf '%s' "$baserows"
fi

# Window scaling: ours at scale 2 against scale 1, alternating the same way
# (sizes whose doubled window fits the display).
echo "ours at scale 2 against scale 1; the extra cost of a frame at scale 2"
printf '%-10s %-28s %-28s %s\n' size "scale 1 (fps per round)" "scale 2 (fps per round)" "extra (medians)"
for size in 320x240 640x480; do
  w=${size%x*} h=${size#*x}
  case $size in 320x240) frames=4000 ;; *) frames=2000 ;; esac
  o="" p=""
  for ((r = 0; r < rounds; r++)); do
    o="$o $(ours "$w" "$h" "$frames" 1)"
    p="$p $(ours "$w" "$h" "$frames" 2)"
  done
  mo=$(echo "$o" | median) mp=$(echo "$p" | median)
  extra=$(awk -v a="$mo" -v b="$mp" 'BEGIN { if (a > 0 && b > 0) printf "%+.0f %%", (a / b - 1) * 100; else print "-" }')
  printf '%-10s %-28s %-28s %s\n' "$size" "${o# }" "${p# }" "$extra"
done
echo "load average $(cut -d' ' -f1-3 /proc/loadavg) at the end"
