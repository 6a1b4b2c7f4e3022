#!/usr/bin/env bash
# Our timedemo against a mature software-rendered peer's, in one run and under
# one virtual display: at 320x240, 640x480 and 1280x960, ROUNDS rounds each
# (default 3), ours and the peer's alternating, on all the CPUs given and on one
# of them, then a table of both and the ratio of the medians.
#   scripts/bench-peer.sh [ROUNDS]
# Both sides count the same work: frames drawn and shown per second.
# Ours: the engine (Release build) on data/world.txt with the configuration
# key timedemo (the bench's camera path), threads 0, no frame-rate cap; unlit,
# and lit as the demo is shipped (data/ostrel.cfg's light keys: the compiled
# light maps, coloured light, the moving spot; the object scripts run in both).
# The peer: dsda-doom (Debian package prboom-plus) playing freedoom2's DEMO1
# with -timedemo -nosound -nomusic -window, which draws and shows every game
# tic (-fastdemo would count tics it never draws), presenting through the SDL
# render driver that was cheapest in a measurement made at the start of the
# run (software, opengl or opengles2: SDL_RENDER_DRIVER).
# Every run has scripts/presentcount.c loaded (LD_PRELOAD), which counts the
# pictures put on the display (X puts, SDL presents) and the most threads the
# process had: the table gives the puts per frame (or per tic) so both figures
# are shown to be frames on the screen.
# BENCH_CPUS (a taskset list, default every CPU this shell may use) pins the
# "all" rows; BENCH_ONECPU (default the last CPU of that list) the "one" rows.
# The peer's packages are installed when missing. Then ours at scale 2
# against scale 1, alternating the same way.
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

# The present counter, built for this run.
cc -O2 -shared -fPIC -o "$work/presentcount.so" "$top/scripts/presentcount.c" -ldl

# The CPUs: the "all" rows run on BENCH_CPUS, the "one" rows on BENCH_ONECPU.
allcpus=${BENCH_CPUS:-$(taskset -pc $$ | sed 's/.*: //')}
onecpu=${BENCH_ONECPU:-$(taskset -c "$allcpus" bash -c 'taskset -pc $$' | sed 's/.*: //' |
  tr ',' '\n' | tail -n 1 | sed 's/.*-//')}
allcount=$(taskset -c "$allcpus" nproc)

# counted CPUS PROGRAM ARGS...: runs the program pinned to CPUS with the present
# counter loaded; its output on stdout, the counter's line in $work/counted.
counted() {
  local cpus=$1; shift
  rm -f "$work/counted"
  PRESENTCOUNT_OUT="$work/counted" LD_PRELOAD="$work/presentcount.so" \
    taskset -c "$cpus" timeout 300 "$@" < /dev/null 2>&1
}
# puts: the X puts (or SDL presents) of the last counted run; threads: its
# threads. taskset and timeout have the counter too and count nothing: the
# program's line is the one with the most.
puts() {
  awk '{ x = $2 + $4; if ($6 > x) x = $6; if (x > m) m = x } END { print m + 0 }' "$work/counted" 2> /dev/null
}
threadsof() { awk '$16 > m { m = $16 } END { print m + 0 }' "$work/counted" 2> /dev/null; }

# timedemo FOLDER ENGINE CPUS W H FRAMES SCALE [lit]: frames per second of a
# timedemo, then "/" and the puts per frame.
timedemo() {
  printf 'disclamer = 0\nworld = world.txt\nwidth = %s\nheight = %s\ntimedemo = %s\nmaxfps = 0\nthreads = 0\nscale = %s\n' \
    "$4" "$5" "$6" "$7" > "$1/ostrel.cfg"
  if [ "${8:-}" = lit ]; then cat "$work/lit.cfg" >> "$1/ostrel.cfg"; fi
  local fps
  fps=$(cd "$1" && counted "$3" "$2" |
    sed -n 's/^Timed [0-9]* frames in [0-9.]* seconds: \([0-9.]*\) frames per second.*/\1/p')
  echo "$fps $(awk -v p="$(puts)" -v f="$6" 'BEGIN { printf "%.3f", p / f }')"
}
# ours CPUS W H FRAMES [SCALE] [lit]
ours() { timedemo "$work/ours" "$top/build/ostrel" "$1" "$2" "$3" "$4" "${5:-1}" "${6:-}"; }
base() { timedemo "$work/base" "$baseline" "$1" "$2" "$3" "$4" 1 "${5:-}"; }

# peer CPUS W H [DRIVER]: frames (tics drawn and shown) per second of the
# peer's timedemo, then "/" and the presents per tic, and its threads.
peerdriver=software
peertics=1
peerfps() {
  local out fps tics
  out=$(cd "$work" && SDL_RENDER_DRIVER=${4:-$peerdriver} counted "$1" "$peer" -iwad "$iwad" \
    -timedemo "$work/demo1.lmp" -nosound -nomusic -window -geom "$2x$3")
  fps=$(sed -n 's/.*= \([0-9.]*\) frames per second.*/\1/p' <<< "$out")
  tics=$(sed -n 's/^Timed \([0-9]*\) gametics.*/\1/p' <<< "$out")
  peertics=${tics:-1}
  echo "$fps $(awk -v p="$(puts)" -v f="$peertics" 'BEGIN { printf "%.3f", p / f }') $(threadsof)"
}

median() { tr ' ' '\n' | sed '/^$/d' | sort -g | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }'; }
# The largest of a list.
most() { tr ' ' '\n' | sed '/^$/d' | sort -g | tail -n 1; }

echo "cores $(nproc) (nproc); the \"all\" rows on CPUs $allcpus ($allcount), the \"one\" rows on CPU $onecpu"
echo "load average $(cut -d' ' -f1-3 /proc/loadavg) at the start; $rounds rounds, alternating"

# The peer's cheapest present: each SDL render driver once at 640x480, on one
# CPU and on all; the one with the best one-CPU rate is used.
echo "the peer's SDL render driver, 640x480, tics per second (one CPU / all CPUs):"
best=0
for driver in software opengl opengles2; do
  one=$(peerfps "$onecpu" 640 480 "$driver" | cut -d' ' -f1)
  all=$(peerfps "$allcpus" 640 480 "$driver" | cut -d' ' -f1)
  echo "  $driver: ${one:-failed} / ${all:-failed}"
  if [ -n "$one" ] && awk -v a="$one" -v b="$best" 'BEGIN { exit !(a > b) }'; then
    best=$one peerdriver=$driver
  fi
done
echo "the peer presents through SDL_RENDER_DRIVER=$peerdriver"

printf '%-9s %-5s %-22s %-22s %-22s %-7s %-7s %-11s %s\n' size cpus "ours unlit (fps)" \
  "ours lit (fps)" "peer (tics/s)" "puts/f" "threads" "unlit/peer" "lit/peer (medians)"
baserows=""
for size in 320x240 640x480 1280x960; do
  w=${size%x*} h=${size#*x}
  case $size in 320x240) frames=4000 ;; 640x480) frames=2000 ;; *) frames=600 ;; esac
  for which in all one; do
    if [ "$which" = all ]; then cpus=$allcpus; else cpus=$onecpu; fi
    o="" l="" p="" bo="" bl="" op="" pp="" pt=""
    for ((r = 0; r < rounds; r++)); do
      read -r f q <<< "$(ours "$cpus" "$w" "$h" "$frames")"; o="$o $f" op="$op $q"
      if [ -n "$baseline" ]; then read -r f q <<< "$(base "$cpus" "$w" "$h" "$frames")"; bo="$bo $f"; fi
      read -r f q <<< "$(ours "$cpus" "$w" "$h" "$frames" 1 lit)"; l="$l $f" op="$op $q"
      if [ -n "$baseline" ]; then read -r f q <<< "$(base "$cpus" "$w" "$h" "$frames" lit)"; bl="$bl $f"; fi
      read -r f q t <<< "$(peerfps "$cpus" "$w" "$h")"; p="$p $f" pp="$pp $q" pt="$pt $t"
    done
    mo=$(echo "$o" | median) ml=$(echo "$l" | median) mp=$(echo "$p" | median)
    printf '%-9s %-5s %-22s %-22s %-22s %-7s %-7s %-11s %s\n' "$size" "$which" "${o# }" "${l# }" \
      "${p# }" "$(echo "$op" | median)/$(echo "$pp" | median)" "$(echo "$pt" | most)" \
      "$(ratio "$mo" "$mp")" "$(ratio "$ml" "$mp")"
    if [ -n "$baseline" ]; then
      mbo=$(echo "$bo" | median) mbl=$(echo "$bl" | median)
      baserows="$baserows$(printf '%-9s %-5s %-22s %-22s %-15s %s' "$size" "$which" "${bo# }" "${bl# }" \
        "$(ratio "$mo" "$mbo")" "$(ratio "$ml" "$mbl")")"$'\n'
    fi
  done
done
echo "puts/f: our X puts per frame drawn / the peer's presents per tic (medians); threads: the"
echo "most threads the peer had; our threads at threads 0 are one band per CPU less one, and"
echo "the put loop"
if [ -n "$baseline" ]; then
  echo "the baseline $baseline in the same rounds; ours over it"
  printf '%-9s %-5s %-22s %-22s %-15s %s\n' size cpus "base unlit (fps)" "base lit (fps)" \
    "unlit ours/base" "lit ours/base (medians)"
  printf '%s' "$baserows"
fi

# Window scaling: ours at scale 2 against scale 1, alternating the same way
# (sizes whose doubled window fits the display), on all the CPUs.
echo "ours at scale 2 against scale 1, lit, all CPUs; the extra cost of a frame at scale 2"
printf '%-10s %-28s %-28s %s\n' size "scale 1 (fps per round)" "scale 2 (fps per round)" "extra (medians)"
for size in 320x240 640x480; do
  w=${size%x*} h=${size#*x}
  case $size in 320x240) frames=4000 ;; *) frames=2000 ;; esac
  o="" p=""
  for ((r = 0; r < rounds; r++)); do
    o="$o $(ours "$allcpus" "$w" "$h" "$frames" 1 lit | cut -d' ' -f1)"
    p="$p $(ours "$allcpus" "$w" "$h" "$frames" 2 lit | cut -d' ' -f1)"
  done
  mo=$(echo "$o" | median) mp=$(echo "$p" | median)
  extra=$(awk -v a="$mo" -v b="$mp" 'BEGIN { if (a > 0 && b > 0) printf "%+.0f %%", (a / b - 1) * 100; else print "-" }')
  printf '%-10s %-28s %-28s %s\n' "$size" "${o# }" "${p# }" "$extra"
done
echo "load average $(cut -d' ' -f1-3 /proc/loadavg) at the end"

# The showcase world (data/showcase), lit as it is shipped: ours alone (the
# peer has no such world), on all the CPUs and on one.
mkdir "$work/showcase"
cp "$top/build/assets/"* "$top/data/showcase/"*.txt "$top/data/showcase/"*.oas "$work/showcase/"
grep -v '^//' "$top/data/showcase/showcase.cfg" |
  grep -v '^\(width\|height\|scale\|disclamer\|world\) ' > "$work/showcase.cfg"
# showcase CPUS W H FRAMES: frames per second of its timedemo.
showcase() {
  printf 'disclamer = 0\nworld = showcase.txt\nwidth = %s\nheight = %s\ntimedemo = %s\nmaxfps = 0\nthreads = 0\nscale = 1\n' \
    "$2" "$3" "$4" > "$work/showcase/ostrel.cfg"
  cat "$work/showcase.cfg" >> "$work/showcase/ostrel.cfg"
  (cd "$work/showcase" && counted "$1" "$top/build/ostrel" |
    sed -n 's/^Timed [0-9]* frames in [0-9.]* seconds: \([0-9.]*\) frames per second.*/\1/p')
}
echo "the showcase, lit as shipped, ours: frames per second per round (medians)"
printf '%-9s %-28s %-28s\n' size "all CPUs ($allcount)" "one CPU"
for size in 320x240 640x480 1280x960; do
  w=${size%x*} h=${size#*x}
  case $size in 320x240) frames=4000 ;; 640x480) frames=2000 ;; *) frames=600 ;; esac
  a="" o=""
  for ((r = 0; r < rounds; r++)); do
    a="$a $(showcase "$allcpus" "$w" "$h" "$frames")"
    o="$o $(showcase "$onecpu" "$w" "$h" "$frames")"
  done
  printf '%-9s %-28s %-28s\n' "$size" "${a# } ($(echo "$a" | median))" "${o# } ($(echo "$o" | median))"
done
