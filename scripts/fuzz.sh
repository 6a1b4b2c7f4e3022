#!/usr/bin/env bash
# Fuzzes every reader of outside input: builds the libFuzzer targets with clang
# (AddressSanitizer, UndefinedBehaviorSanitizer with float-cast-overflow) in
# build-fuzz/, runs all of them at once for SECONDS each (default 60), and
# prints per target the inputs executed, the coverage reached and the findings.
# A finding's input is copied into tests/regress/<target>/, which the ordinary
# test command replays, so it fails there until it is mended.
#   scripts/fuzz.sh [SECONDS [TARGET...]]   (all targets when none are named)
# The corpora grow in build-fuzz/corpus/ from run to run; logs and findings
# are in build-fuzz/runs/<target>/.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
case $seconds in '' | *[!0-9]*) echo "usage: scripts/fuzz.sh [SECONDS [TARGET...]]" >&2; exit 2 ;; esac
[ $# -gt 0 ] && shift
"$top/scripts/install-deps.sh" --fuzz

tree=$top/build-fuzz
jobs=${FUZZ_BUILD_JOBS:-$(nproc 2>/dev/null || echo 2)}
alltargets=$(sed -n 's/^set(OSTREL_FUZZ_TARGETS \(.*\))$/\1/p' "$top/CMakeLists.txt")
targets=$alltargets
if [ $# -gt 0 ]; then
  for t in "$@"; do
    grep -qw -- "$t" <<< "$alltargets" || { echo "no fuzz target '$t' (there are: $alltargets)" >&2; exit 2; }
  done
  targets="$*"
fi
cmake -S "$top" -B "$tree" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DOSTREL_FUZZ=ON >/dev/null
echo "building the fuzz targets in $tree (log: $tree/build.log)"
cmake --build "$tree" -j"$jobs" --target assets $(for t in $targets; do echo "fuzz_$t"; done) \
  > "$tree/build.log" 2>&1 || { tail -n 30 "$tree/build.log"; exit 1; }

# Seed corpora: the demo's files and the test fixtures.
seeds=$tree/seeds
rm -rf "$seeds"
worlds=("$top"/data/*.txt "$top"/tests/fixtures/world/*.txt "$top"/tests/fixtures/render/*.txt)
for t in $alltargets; do mkdir -p "$seeds/$t"; done
for w in "${worlds[@]}"; do
  name=$(basename "$(dirname "$w")")-$(basename "$w")
  for t in world planes writer viewer history; do cp "$w" "$seeds/$t/$name"; done
  # the same world with a run of edits (pick, rename, delete, new sector, light, portal)
  { printf 'edits:\000\024\002\005\007\026\n'; cat "$w"; } > "$seeds/history/edits-$name"
  # lighting takes a flag byte first: shadows on
  { printf '\001'; cat "$w"; } > "$seeds/lighting/$name"
  # the same world with a few keys held
  { printf 'keys:\001\001\004\001\100\041\n'; cat "$w"; } > "$seeds/viewer/keys-$name"
done
cp "$top"/data/*.cfg "$seeds/config/"
cp "$top"/data/*.oas "$seeds/script/" 2>/dev/null || true
cp "$tree"/assets/mouse.pcx "$tree"/assets/warn.pcx "$top"/tests/fixtures/render/*.pcx "$seeds/pcx/"
tail -c 768 "$tree/assets/textest3.pcx" > "$seeds/tables/palette"
{ cat "$seeds/tables/palette"; printf '\000'; head -c 3000 "$tree/assets/shade.dat"; } \
  > "$seeds/tables/palette-and-tables"

dictionary() {
  case $1 in
    world | planes | writer | viewer | lighting | history) echo "-dict=$top/fuzz/dict/world.dict" ;;
    config) echo "-dict=$top/fuzz/dict/config.dict" ;;
    pcx) echo "-dict=$top/fuzz/dict/pcx.dict" ;;
    script) echo "-dict=$top/fuzz/dict/script.dict" ;;
  esac
}

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
export LSAN_OPTIONS="suppressions=$top/tests/support/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
echo "fuzzing for ${seconds} s each: $targets ($(nproc) cores)"
pids=()
for t in $targets; do
  run=$tree/runs/$t
  rm -rf "$run"
  mkdir -p "$run/findings" "$tree/corpus/$t" "$top/tests/regress/$t"
  (cd "$run" && exec "$tree/fuzz_$t" "$tree/corpus/$t" "$seeds/$t" "$top/tests/regress/$t" \
     -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -print_final_stats=1 \
     -artifact_prefix="$run/findings/" $(dictionary "$t") > "$run/log" 2>&1) &
  pids+=($!)
done
for p in "${pids[@]}"; do wait "$p" || true; done

# The figures: executions and the speed from the final statistics, coverage
# (edges, features) from the last status line, findings from the artifacts.
found=0
printf '%-8s %12s %10s %8s %8s %9s  %s\n' target executions "exec/s" edges features corpus findings
for t in $targets; do
  run=$tree/runs/$t
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$run/log" | tail -1)
  speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$run/log" | tail -1)
  status=$(grep -E '^#[0-9]+' "$run/log" | grep ' cov: ' | tail -1)
  edges=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<< "$status")
  features=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<< "$status")
  corpus=$(sed -n 's/.* corp: \([0-9]*\).*/\1/p' <<< "$status")
  findings=()
  for f in "$run"/findings/*; do
    [ -e "$f" ] || continue
    name=$(basename "$f")
    cp "$f" "$top/tests/regress/$t/$name"
    findings+=("$name")
  done
  found=$((found + ${#findings[@]}))
  printf '%-8s %12s %10s %8s %8s %9s  %s\n' "$t" "${execs:-?}" "${speed:-?}" "${edges:-?}" \
    "${features:-?}" "${corpus:-?}" "${#findings[@]} ${findings[*]:-}"
  if [ ${#findings[@]} -gt 0 ]; then
    echo "--- $t: the report (full log: $run/log)"
    grep -E 'ERROR|SUMMARY|runtime error|==[0-9]+==' "$run/log" | head -n 8
  fi
done
if [ "$found" -gt 0 ]; then
  echo "$found finding(s), copied into tests/regress/ (the ordinary tests replay them)"
  exit 1
fi
echo "no findings"
