#!/usr/bin/env bash
# Installs what is missing, builds the Release and the sanitizer trees, and runs
# every test in both: unit tests and end-to-end tests (under a virtual X display).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"
"$top/scripts/build.sh" --sanitize

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
export LSAN_OPTIONS="suppressions=$top/tests/support/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

status=0
for tree in build build-asan; do
  echo "=== tests in $tree ==="
  (cd "$top/$tree" && xvfb-run -a -s "-screen 0 1600x1200x24" \
      ctest --output-on-failure -j"$(nproc 2>/dev/null || echo 2)") || status=1
done
echo "=== render and raster tests under ThreadSanitizer (build-tsan) ==="
for suite in render_tests raster_tests; do
  (cd "$top/build-tsan" && TSAN_OPTIONS="halt_on_error=1" ./$suite --gtest_brief=1) || status=1
done
exit $status
