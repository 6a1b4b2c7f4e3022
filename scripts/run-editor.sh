#!/usr/bin/env bash
# Installs what is missing, builds, and opens the world editor on the demo
# world (or, with --blank, on an empty world) at 640 x 480. The editor runs in
# build/editor/; Escape writes the world there as test.txt.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"
# Only the engine, the companion tool and the assets: the tests are left to test.sh.
cmake -S "$top" -B "$top/build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$top/build" -j"$(nproc 2>/dev/null || echo 2)" --target ostrel ostrel-tool assets

work="$top/build/editor"
mkdir -p "$work"
# The demo world names its object scripts, which must lie beside it.
cp "$top"/data/*.txt "$top"/data/*.oas "$work"/
cp "$top/data/editor.cfg" "$work/ostrel.cfg"
if [ "${1:-}" = "--blank" ]; then
  printf 'blankwld = 1\n' >> "$work/ostrel.cfg"
fi
cp "$top"/build/assets/*.pcx "$top"/build/assets/*.dat "$work"/
cd "$work"
exec "$top/build/ostrel"
