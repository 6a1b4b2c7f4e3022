#!/usr/bin/env bash
# Every shown frame of the lit timedemo hashed, for byte-for-byte comparison of
# two builds (or two settings of one build):
#   scripts/frame-hashes.sh ENGINE OUTDIR [EXTRA CONFIGURATION LINES...]
#   diff -r OUTDIR_A OUTDIR_B   (nothing printed: every frame the same)
# ENGINE is a built ostrel with its assets beside it (build/ostrel and
# build/assets). The demo world in the demo's own light settings (compiled
# light maps, coloured light, the moving spot) is timed at each size and each
# thread count, and OUTDIR/lit-WxH-tN gets one line a frame, "FRAME HASH",
# from the engine's OSTREL_FRAMEHASH switch (docs/benchmark.md). Extra
# arguments are configuration lines added to each run ("surfacebudget = 1").
# HASH_SIZES (default "320x240:4000 640x480:2000 1280x960:600", size:frames),
# HASH_THREADS (default "1 3 16 0") and HASH_UNLIT=1 (the same without the
# light keys, into unlit-WxH-tN) change what is run. The runs need a display:
# without one the script runs itself under xvfb-run.
set -euo pipefail
if [ -z "${DISPLAY:-}" ] && [ -z "${HASH_INSIDE:-}" ]; then
  exec env HASH_INSIDE=1 xvfb-run -a -s "-screen 0 1600x1200x24" bash "$0" "$@"
fi
here="$(cd "$(dirname "$0")/.." && pwd)"
[ $# -ge 2 ] || { echo "usage: scripts/frame-hashes.sh ENGINE OUTDIR [CONFIGURATION LINES...]" >&2; exit 2; }
engine="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
out="$2"
shift 2
[ -x "$engine" ] || { echo "frame-hashes: $engine is not a program" >&2; exit 1; }
assets="$(dirname "$engine")/assets"
[ -f "$assets/world.alm" ] || { echo "frame-hashes: no light maps in $assets (build the assets)" >&2; exit 1; }
mkdir -p "$out"
out="$(cd "$out" && pwd)"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$assets"/* "$here/data/world.txt" "$here/data/"*.oas "$work/"
grep -v '^//' "$here/data/ostrel.cfg" | grep -v '^\(width\|height\|scale\|disclamer\|world\) ' > "$work/lit.keys"

kinds=lit
[ "${HASH_UNLIT:-0}" = 1 ] && kinds="lit unlit"
for kind in $kinds; do
  for entry in ${HASH_SIZES:-320x240:4000 640x480:2000 1280x960:600}; do
    size=${entry%%:*} frames=${entry##*:}
    for threads in ${HASH_THREADS:-1 3 16 0}; do
      {
        printf 'disclamer = 0\nworld = world.txt\nwidth = %s\nheight = %s\n' "${size%x*}" "${size#*x}"
        printf 'timedemo = %s\nmaxfps = 0\nthreads = %s\nscale = 1\n' "$frames" "$threads"
        for line in "$@"; do printf '%s\n' "$line"; done
        if [ "$kind" = lit ]; then cat "$work/lit.keys"; fi
      } > "$work/ostrel.cfg"
      file="$out/$kind-$size-t$threads"
      if ! (cd "$work" && OSTREL_FRAMEHASH="$file" timeout 600 "$engine" < /dev/null > "$work/run.txt" 2>&1); then
        echo "frame-hashes: the $kind run at $size, threads $threads failed:" >&2
        cat "$work/run.txt" >&2
        exit 1
      fi
      echo "$kind $size threads $threads: $(wc -l < "$file") frames"
    done
  done
done
