#!/usr/bin/env bash
# Installs what is missing, builds what the demo needs, and walks through the
# showcase world (data/showcase); with --classic, through the demo world
# data/world.txt instead. The engine reads its files from the current folder,
# so the showcase runs in build/showcase/ and the classic demo in build/demo/,
# each holding its world, its configuration and the assets; edit the
# configuration there (ostrel.cfg).
#   scripts/run-demo.sh [--classic] [--watch]
# --watch: the engine reloads the world when its file (in that folder) changes.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
classic=0
extra=()
for a in "$@"; do
  case "$a" in
    --classic) classic=1 ;;
    --watch) extra+=(--set watch=1) ;;
    *) echo "usage: scripts/run-demo.sh [--classic] [--watch]" >&2; exit 2 ;;
  esac
done
"$top/scripts/install-deps.sh"
# Only the engine, the companion tool and the assets: the tests are left to test.sh.
cmake -S "$top" -B "$top/build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$top/build" -j"$(nproc 2>/dev/null || echo 2)" --target ostrel ostrel-tool assets

# The configuration, worlds and object scripts are copied only when missing or
# when data/ holds a newer one (so edits made in the run folder stay); the
# generated assets every time.
. "$top/scripts/stage.sh"
if [ $classic -eq 1 ]; then
  run="$top/build/demo"
  mkdir -p "$run"
  stagefiles "$run" "$top"/data/*.txt "$top"/data/*.oas "$top"/data/ostrel.cfg
  cp "$top"/build/assets/world.alm "$run"/
else
  run="$top/build/showcase"
  mkdir -p "$run"
  stagefiles "$run" "$top"/data/showcase/*.txt "$top"/data/showcase/*.oas
  stagefile "$top/data/showcase/showcase.cfg" "$run/ostrel.cfg"
  cp "$top"/build/assets/showcase.alm "$run"/
fi
cp "$top"/build/assets/*.pcx "$top"/build/assets/*.dat "$run"/
cd "$run"
if [ ${#extra[@]} -gt 0 ]; then exec "$top/build/ostrel" "${extra[@]}"; fi
exec "$top/build/ostrel"
