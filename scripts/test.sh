#!/usr/bin/env bash
# Installs what is missing, builds the Release and the sanitizer trees (a
# compiler warning fails the build), checks formatting and tidy
# (scripts/check-style.sh), and runs every test in both: unit tests and
# end-to-end tests (under a virtual X display), then installs the Release tree
# into a temporary prefix and checks what was installed, and builds the Debian
# package and checks it (lintian, the desktop entries, the AppStream metadata,
# a run from a scratch root).
# Jobs: one per CPU this process may run on (nproc follows the CPU affinity);
# JOBS=N overrides.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
export JOBS=${JOBS:-$(nproc 2>/dev/null || echo 2)}
# A test that hangs fails at this limit instead of stalling the run; the
# slowest healthy test takes well under a minute even in the sanitizer tree.
timeout=${TEST_TIMEOUT:-300}
"$top/scripts/install-deps.sh"
"$top/scripts/build.sh" --sanitize

status=0
echo "=== style: formatting and tidy ==="
"$top/scripts/check-style.sh" || status=1

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
export LSAN_OPTIONS="suppressions=$top/tests/support/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

for tree in build build-asan; do
  echo "=== tests in $tree ==="
  (cd "$top/$tree" && xvfb-run -a -s "-screen 0 1600x1200x24" \
      ctest --output-on-failure --timeout "$timeout" -j"$JOBS") || status=1
done
echo "=== threaded tests under ThreadSanitizer (build-tsan) ==="
# The renderer's and the back end's whole suites; of the light and platform
# suites, the tests of the light compiler and of the worker pool.
for run in "render_tests" "raster_tests" \
  "light_tests --gtest_filter=*EveryMapByte*:LightCompilerTest.*" \
  "platform_tests --gtest_filter=Workers.*"; do
  # shellcheck disable=SC2086
  (cd "$top/build-tsan" && TSAN_OPTIONS="halt_on_error=1" ./$run --gtest_brief=1) || status=1
done
echo "=== installed tree and package ==="
xvfb-run -a -s "-screen 0 1600x1200x24" "$top/scripts/check-install.sh" || status=1
exit $status
