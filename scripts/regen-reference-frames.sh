#!/usr/bin/env bash
# Renders the renderer's reference frames (tests/fixtures/render/*.pcx) afresh
# from the fixture worlds. Look at the pictures before committing them.
#   scripts/regen-reference-frames.sh [BUILD_DIR]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$here/build}"
(cd "$here/tests/fixtures/render" && python3 makeworlds.py)
cmake --build "$build" --target render_tests -j"$(nproc)"
OSTREL_REGEN_FRAMES=1 "$build/render_tests" --gtest_filter='Fixtures/Frames.*'
rm -f "$here"/tests/fixtures/render/*.new.pcx
echo "reference frames written to tests/fixtures/render/"
