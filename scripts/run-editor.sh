#!/usr/bin/env bash
# Installs what is missing, builds, and opens the world editor on the demo
# world (or, with --blank, on an empty world) at 640 x 480. The editor runs in
# build/editor/; Escape writes the world there as test.txt.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"
"$top/scripts/build.sh"

work="$top/build/editor"
mkdir -p "$work"
cp "$top"/data/*.txt "$work"/
cp "$top/data/editor.cfg" "$work/ostrel.cfg"
if [ "${1:-}" = "--blank" ]; then
  printf 'blankwld = 1\n' >> "$work/ostrel.cfg"
fi
cp "$top"/build/assets/*.pcx "$top"/build/assets/*.dat "$work"/
cd "$work"
exec "$top/build/ostrel"
