#!/usr/bin/env bash
# How the engine grows with the world: grids of rooms of 2400 units made by
# tools/gridworld.sh, closed rooms and rooms joined in pairs by doorways, at
# each size (default 10 100 1000 2000 5000 20000 rooms). Per size it prints:
#   load        ostrel-tool light's load figure for the doors world (read,
#               link, planes and texture spaces), best of the runs;
#   light 1/all the light compiler with shadows on the doors world at one
#               thread and at every core (best of --repeat runs), and the ratio;
#   unlit/lit   the frame in a closed room: the engine's timedemo in the closed
#               world, looking round from the first room, without and with the
#               light maps (coloured light and the moving spot, as the demo's
#               own configuration has them), best of ROUNDS alternating runs;
#   tour RSS    the engine's peak resident memory after a lit timedemo touring
#               every doorway of the doors world (two frames a doorway);
#   .alm        the size of the doors world's compiled light file.
#   scripts/bench-scale.sh [ROUNDS]
# SIZES="10 1000" chooses the sizes, FRAMES the frames of a closed-room run;
# TOOL and ENGINE measure other builds of ostrel-tool and ostrel.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
# Everything runs under one virtual display of its own.
if [ -z "${BENCH_SCALE_INSIDE:-}" ]; then
  exec env BENCH_SCALE_INSIDE=1 xvfb-run -a -s "-screen 0 800x600x24" bash "$0" "$@"
fi
rounds=${1:-3}
sizes=${SIZES:-10 100 1000 2000 5000 20000}
frames=${FRAMES:-3000}
[ -x "$top/build/ostrel" ] && [ -x "$top/build/ostrel-tool" ] || "$top/scripts/build.sh"
tool=${TOOL:-$top/build/ostrel-tool}
engine=${ENGINE:-$top/build/ostrel}
[ -x /usr/bin/time ] || { echo "bench-scale: /usr/bin/time is missing (apt-get install time)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# field TEXT KEY: the number after KEY at the start of a line of TEXT.
field() { sed -n "s/^$2 *\([0-9.]*\).*/\1/p" <<< "$1" | head -n 1; }

# lighting WORLD THREADS: the best of three lightings' seconds, with shadows.
lighting() {
  local out
  out=$("$tool" light "$1" --shadows --threads "$2" --repeat 3 -o "$(dirname "$1")/world.alm")
  sed -n 's/.*best \([0-9.]*\) s.*/\1/p' <<< "$out"
}

# loadtime WORLD: the tool's load figure, best of ROUNDS.
loadtime() {
  local best="" t
  for ((r = 0; r < rounds; r++)); do
    t=$(field "$("$tool" light "$1" -o "$work/scratch.alm")" load)
    best=$(awk -v a="$best" -v b="$t" 'BEGIN { print (a == "" || b < a) ? b : a }')
  done
  echo "$best"
}

# configure DIR FRAMES LIT: the engine's configuration for a timedemo in DIR.
configure() {
  {
    printf 'disclamer = 0\nworld = world.txt\nwidth = 320\nheight = 240\nscale = 1\n'
    printf 'timedemo = %s\nmaxfps = 0\nthreads = 0\n' "$2"
    if [ "$3" = lit ]; then
      printf 'dolight = 1\nloadlight = 1\ndocoloredlight = 1\ndodynamic = 1\n'
      printf 'lightr = 40\nlightg = 32\nlightb = 16\nlightintensity = 63\n'
    fi
  } > "$1/ostrel.cfg"
}

# timedemo DIR FRAMES LIT: frames per second of the engine's timedemo in DIR.
timedemo() {
  configure "$@"
  (cd "$1" && timeout 600 "$engine" < /dev/null 2>&1) |
    sed -n 's/^Timed [0-9]* frames in [0-9.]* seconds: \([0-9.]*\) frames per second.*/\1/p'
}

# bestms FPS...: the best frame time in milliseconds.
bestms() { printf '%s\n' "$@" | awk 'NF && $1 > best { best = $1 } END { printf "%.4f", (best > 0 ? 1000 / best : 0) }'; }

printf '%s processors (nproc), %s rounds, %s frames at 320x240\n\n' "$(nproc)" "$rounds" "$frames"
printf '| rooms | load s | light 1 s | light all s | 1/all | unlit ms | lit ms | tour RSS MB | .alm bytes |\n'
printf '|---|---|---|---|---|---|---|---|---|\n'
for n in $sizes; do
  closed=$work/closed-$n doors=$work/doors-$n
  mkdir -p "$closed" "$doors"
  cp "$top/build/assets/"*.pcx "$top/build/assets/"*.dat "$closed/"
  cp "$top/build/assets/"*.pcx "$top/build/assets/"*.dat "$doors/"
  "$top/tools/gridworld.sh" "$n" closed > "$closed/world.txt"
  "$top/tools/gridworld.sh" "$n" doors > "$doors/world.txt"

  load=$(loadtime "$doors/world.txt")
  one=$(lighting "$doors/world.txt" 1)
  all=$(lighting "$doors/world.txt" "$(nproc)")
  ratio=$(awk -v a="$one" -v b="$all" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }')
  bytes=$(stat -c %s "$doors/world.alm")

  "$tool" light "$closed/world.txt" --shadows -o "$closed/world.alm" > /dev/null
  unlit=() lit=()
  for ((r = 0; r < rounds; r++)); do
    unlit+=("$(timedemo "$closed" "$frames" unlit)")
    lit+=("$(timedemo "$closed" "$frames" lit)")
  done

  doorways=$(grep -c ', 13, 0);' "$doors/world.txt" || true)
  tour=$((2 * doorways > 600 ? 2 * doorways : 600))
  configure "$doors" "$tour" lit
  rss=$( (cd "$doors" && /usr/bin/time -f 'rss %M' timeout 900 "$engine" < /dev/null > /dev/null) 2>&1 |
    sed -n 's/^rss \([0-9]*\)$/\1/p')
  printf '| %s | %s | %s | %s | %s | %s | %s | %s | %s |\n' "$n" "$load" "$one" "$all" "$ratio" \
    "$(bestms "${unlit[@]}")" "$(bestms "${lit[@]}")" "$(awk -v k="$rss" 'BEGIN { printf "%.0f", k / 1024 }')" \
    "$bytes"
done
