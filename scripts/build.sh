#!/usr/bin/env bash
# Builds the Release tree in build/ (and, with --sanitize, the ASan+UBSan tree in
# build-asan/ and the TSan tree in build-tsan/). The assets the engine reads are
# generated into <tree>/assets. Every tree fails on a compiler warning
# (OSTREL_WERROR); OSTREL_WERROR=OFF scripts/build.sh builds past them, for a
# compiler newer than the one the code was last checked with.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
# One job per CPU this process may run on (nproc follows the CPU affinity);
# JOBS=N overrides.
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
werror=${OSTREL_WERROR:-ON}

build_tree() {
  local dir=$1; shift
  cmake -S "$top" -B "$top/$dir" -DOSTREL_WERROR="$werror" "$@" >/dev/null
  cmake --build "$top/$dir" -j"$jobs"
}

build_tree build -DCMAKE_BUILD_TYPE=Release
if [ "${1:-}" = "--sanitize" ]; then
  build_tree build-asan -DCMAKE_BUILD_TYPE=Debug -DOSTREL_SANITIZE=ON
  # ThreadSanitizer only needs the tests of the code that runs on threads: the
  # renderer's and the back end's (the band workers), the light compiler's and
  # the platform's worker pool. The assets the build makes on the way (tables,
  # the demo world's light file) come from instrumented tools too; what they
  # report is not what this tree is for, so it is kept out of the build (the
  # tests run with it on).
  cmake -S "$top" -B "$top/build-tsan" -DOSTREL_WERROR="$werror" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOSTREL_TSAN=ON >/dev/null
  TSAN_OPTIONS="report_bugs=0" cmake --build "$top/build-tsan" -j"$jobs" \
    --target render_tests raster_tests light_tests platform_tests
fi
