#!/usr/bin/env bash
# Renders the renderer's reference frames (tests/fixtures/render/*.pcx) afresh
# from the fixture worlds. This script is the only way they are rewritten: the
# test writes a frame that differs into the build tree (test-output/frames/),
# and only here is it copied over the kept picture. Look at the pictures
# before committing them.
#   scripts/regen-reference-frames.sh [BUILD_DIR]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$here/build}" && pwd)"
frames="$build/test-output/frames"
(cd "$here/tests/fixtures/render" && python3 makeworlds.py)
cmake --build "$build" --target render_tests -j"$(nproc)"
rm -f "$frames"/*.new.pcx
# Frames that differ from the kept pictures fail here; that is expected.
"$build/render_tests" --gtest_filter='Fixtures/Frames.*' > "$build/regen-frames.log" 2>&1 || true
if ! grep -q '^\[  PASSED  \]\|^\[  FAILED  \]' "$build/regen-frames.log"; then
  cat "$build/regen-frames.log"
  echo "the reference frame test did not run; nothing written" >&2
  exit 1
fi
count=0
for new in "$frames"/*.new.pcx; do
  [ -e "$new" ] || continue
  name=$(basename "$new" .new.pcx)
  cp "$new" "$here/tests/fixtures/render/$name.pcx"
  rm -f "$new"
  echo "rewritten: tests/fixtures/render/$name.pcx"
  count=$((count + 1))
done
echo "$count reference frame(s) rewritten; the others already matched"
