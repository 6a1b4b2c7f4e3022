#!/usr/bin/env bash
# Renders a sweep of frames of both demo worlds with one ostrel-tool, for
# byte-for-byte comparison of two builds (or two settings of one build):
#   scripts/render-sweep.sh TOOL OUTDIR [EXTRA RENDER OPTIONS...]
#   diff OUTDIR_A/SUMS OUTDIR_B/SUMS   (each frame's checksum)
# The frames are removed once summed (a sweep is over a gigabyte); SWEEP_KEEP=1
# keeps them, to look at the ones that differ. SWEEP_JOBS sets the parallel
# renders (default 6); SWEEP_WORLDS (default both demo worlds) the worlds swept,
# for a sweep of one world in its own light file (--light FILE.alm --coloured).
# Cameras stand on a grid inside every sector's boundary box of each world and
# look eight ways, level, up and down; every camera is drawn at several sizes.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
tool="$1"; out="$2"; shift 2
assets="$(dirname "$tool")/assets"
mkdir -p "$out"
for world in ${SWEEP_WORLDS:-"$here/data/world.txt" "$here/data/bench-world.txt"}; do
  name=$(basename "$world" .txt)
  "$tool" dump "$world" | python3 -c '
import sys
sectors, cur, inbound = [], None, False
for line in sys.stdin:
    w = line.split()
    if w[:1] == ["sector"]:
        cur = []; sectors.append(cur)
    elif w[:1] == ["bound"]:
        inbound = True
    elif w[:1] == ["poly"] or w[:1] == ["object"]:
        inbound = False
    elif w[:1] == ["corner"] and cur is not None and inbound:
        cur.append(tuple(int(v) for v in w[1:4]))
for pts in sectors:
    if not pts: continue
    lo = [min(p[k] for p in pts) for k in range(3)]
    hi = [max(p[k] for p in pts) for k in range(3)]
    for fx in (0.2, 0.5, 0.8):
        for fz in (0.2, 0.5, 0.8):
            x = int(lo[0] + fx * (hi[0] - lo[0]))
            z = int(lo[2] + fz * (hi[2] - lo[2]))
            y = int(lo[1] + 0.6 * (hi[1] - lo[1]))
            for yaw in range(0, 2048, 256):
                pitch = (0, 80, 1968)[(yaw // 256 + int(fx * 10)) % 3]
                print(f"{x},{y},{z},{yaw},{pitch}")
' > "$out/$name.cameras"
  [ -s "$out/$name.cameras" ] || { echo "no cameras for $world" >&2; exit 1; }
  for size in 320x240 640x480 1280x960 333x217; do
    while read -r cam; do
      printf '%s\0' "$world" "$cam" "$size" "$out/$name-$size-$cam.pcx"
    done < "$out/$name.cameras"
  done
done | SWEEP_TOOL="$tool" SWEEP_ASSETS="$assets" SWEEP_EXTRA="$*" \
  xargs -0 -n 4 -P "${SWEEP_JOBS:-6}" sh -c \
  '"$SWEEP_TOOL" render "$1" --camera "$2" --size "$3" -o "$4" --assets "$SWEEP_ASSETS" $SWEEP_EXTRA > /dev/null' _
count=$(cd "$out" && find . -name '*.pcx' | sort | tee .list | wc -l)
(cd "$out" && xargs -a .list md5sum > SUMS && rm .list)
[ "${SWEEP_KEEP:-0}" = 1 ] || find "$out" -name '*.pcx' -delete
echo "$count frames summed in $out/SUMS"
