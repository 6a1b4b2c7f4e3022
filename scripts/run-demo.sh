#!/usr/bin/env bash
# Installs what is missing, builds what the demo needs, and walks through the demo world.
# The engine reads its files from the current folder, so the demo runs in
# build/demo/, which holds the demo world, its configuration and the assets;
# edit the configuration there (build/demo/ostrel.cfg).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"
# Only the engine, the companion tool and the assets: the tests are left to test.sh.
cmake -S "$top" -B "$top/build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$top/build" -j"$(nproc 2>/dev/null || echo 2)" --target ostrel ostrel-tool assets

demo="$top/build/demo"
mkdir -p "$demo"
# The configuration, worlds and object scripts are copied only when missing or
# when data/ holds a newer one (so edits made in build/demo stay); the
# generated assets every time.
. "$top/scripts/stage.sh"
stagefiles "$demo" "$top"/data/*.txt "$top"/data/*.oas "$top"/data/ostrel.cfg
cp "$top"/build/assets/*.pcx "$top"/build/assets/*.dat "$top"/build/assets/*.alm "$demo"/
cd "$demo"
exec "$top/build/ostrel"
