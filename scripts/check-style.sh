#!/usr/bin/env bash
# Checks the house style over src/, app/, tools/, tests/ and fuzz/: every C++
# file formatted by .clang-format, and the checks of .clang-tidy passing over
# every source file the build compiles (the Release tree's compile_commands.json,
# so scripts/build.sh runs first). Prints each finding and fails on any.
#   scripts/check-style.sh            formatting and tidy over the whole tree
#   scripts/check-style.sh --changed  tidy only over what changed against the
#                                     merge base with main (formatting always whole)
# JOBS=N runs N tidy processes at once (default: one per CPU this process may use).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
build=${BUILD:-build}
folders=(src app tools tests fuzz)

status=0
echo "=== formatting (clang-format) ==="
mapfile -t sources < <(git ls-files -- "${folders[@]/%//*.cpp}" "${folders[@]/%//*.h}" |
                       grep -v '^tests/fixtures/')
if ! clang-format --dry-run --Werror "${sources[@]}"; then
  echo "FAIL formatting: run clang-format -i on the files above"
  status=1
fi

echo "=== tidy (clang-tidy) ==="
if [ ! -f "$build/compile_commands.json" ]; then
  echo "FAIL tidy: $build/compile_commands.json is missing; run scripts/build.sh first"
  exit 1
fi
# The files the build compiles (our own: the generated glyph table is not among them).
mapfile -t compiled < <(grep -o '"file": "[^"]*"' "$build/compile_commands.json" |
                        sed -e 's/^"file": "//' -e 's/"$//' -e "s|^$top/||" | grep -v '^/' | sort -u)
targets=("${compiled[@]}")
if [ "${1:-}" = "--changed" ]; then
  base=$(git merge-base HEAD main 2>/dev/null || true)
  if [ -n "$base" ]; then
    mapfile -t changed < <(git diff --name-only "$base" -- "${folders[@]}"; git ls-files -o --exclude-standard -- "${folders[@]}")
    # A changed header: every compiled file that includes it by name.
    targets=()
    for f in "${compiled[@]}"; do
      for c in "${changed[@]}"; do
        if [ "$f" = "$c" ] || { [[ $c == *.h ]] && grep -q "include \"[^\"]*$(basename "$c")\"" "$f"; }; then
          targets+=("$f"); break
        fi
      done
    done
  fi
fi
echo "${#targets[@]} files, $jobs at a time"
if [ ${#targets[@]} -gt 0 ]; then
  log=$(mktemp)
  trap 'rm -f "$log"' EXIT
  # The compiler's own warnings are the build's to fail on (-Werror there, with
  # the compiler the tree is built with): here they stay warnings, which
  # .clang-tidy leaves out, so tidy reports its own checks alone.
  if ! printf '%s\n' "${targets[@]}" |
       xargs -P"$jobs" -n4 clang-tidy -p "$build" --quiet --extra-arg=-Wno-error >"$log" 2>/dev/null; then
    # A header's finding comes once for every file that includes it: once here.
    grep -E '^[^ ].*(error|warning):' "$log" | sed 's/,-warnings-as-errors\]/]/' | sort -u || cat "$log"
    echo "FAIL tidy: the findings above (.clang-tidy lists the checks)"
    status=1
  fi
fi
[ $status -eq 0 ] && echo "style: formatting and tidy pass"
exit $status
