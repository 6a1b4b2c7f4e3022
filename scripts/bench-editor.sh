#!/usr/bin/env bash
# The editor's speed on worlds of 10, 100 and 1000 rooms (tools/gridworld.sh,
# rooms joined by doorways): a redraw of every window, a turn with nothing
# changed, the history's comparison and an undo, on one core (CPU 0 unless
# CORE is set), with the machine's core count and load beside the figures.
#
#   scripts/bench-editor.sh [FRAMES]     (after scripts/build.sh)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
tool=$top/build/ostrel-tool
frames=${1:-200}
core=${CORE:-0}
[ -x "$tool" ] || { echo "bench-editor.sh: build first (scripts/build.sh)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo "cores $(nproc), load $(cut -d' ' -f1-3 /proc/loadavg), pinned to CPU $core"
for rooms in 10 100 1000; do
  bash "$top/tools/gridworld.sh" "$rooms" doors > "$work/grid$rooms.txt"
  taskset -c "$core" "$tool" editorbench "$work/grid$rooms.txt" --frames "$frames" \
    --assets "$top/build/assets" --threads 1
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
