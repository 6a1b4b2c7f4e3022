#!/usr/bin/env bash
# Builds the Debian package of ostrel in build-package/ (configured for the
# /usr prefix the package installs into) and prints its file name.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
tree="$top/build-package"
cmake -S "$top" -B "$tree" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr >/dev/null
cmake --build "$tree" -j"$jobs" --target ostrel ostrel-tool assets
(cd "$tree" && cpack -G DEB >/dev/null)
ls "$tree"/ostrel_*.deb
