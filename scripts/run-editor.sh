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
# The demo world names its object scripts, which must lie beside it. These and
# the configuration are copied only when missing or when data/ holds a newer
# one, so edits made in build/editor stay (test.txt, the editor's output, is
# never copied over); the generated assets every time.
. "$top/scripts/stage.sh"
stagefiles "$work" "$top"/data/*.txt "$top"/data/*.oas
# A configuration left by an earlier version of this script, which added an
# unmarked "blankwld = 1" for --blank, is taken afresh.
if [ -e "$work/ostrel.cfg" ] &&
   [ "$(cat "$work/ostrel.cfg")" = "$(cat "$top/data/editor.cfg"; printf 'blankwld = 1')" ]; then
  cp "$top/data/editor.cfg" "$work/ostrel.cfg"
fi
stagefile "$top/data/editor.cfg" "$work/ostrel.cfg"
if [ "${1:-}" = "--blank" ]; then setblank "$work/ostrel.cfg" 1; else setblank "$work/ostrel.cfg" 0; fi
cp "$top"/build/assets/*.pcx "$top"/build/assets/*.dat "$work"/
cd "$work"
exec "$top/build/ostrel"
