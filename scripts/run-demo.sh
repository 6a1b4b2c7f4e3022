#!/usr/bin/env bash
# Installs what is missing, builds, and walks through the demo world.
# The engine reads its files from the current folder, so the demo runs in
# build/demo/, which holds the demo world, its configuration and the assets.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"
"$top/scripts/build.sh"

demo="$top/build/demo"
mkdir -p "$demo"
cp "$top"/data/*.txt "$top"/data/*.oas "$top"/data/ostrel.cfg "$demo"/ 2>/dev/null || true
cp "$top"/build/assets/*.pcx "$top"/build/assets/*.dat "$demo"/
cd "$demo"
exec "$top/build/ostrel"
