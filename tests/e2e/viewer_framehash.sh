#!/usr/bin/env bash
# OSTREL_FRAMEHASH=FILE: the timedemo writes one line a shown frame, "FRAME
# HASH"; the lit demo's frames hash the same at one thread and at several
# (the bands change nothing drawn), frames of a moving camera differ, and a
# file that cannot be written ends the run saying which.
set -u
bin=${OSTREL_BIN:?}
assets=${OSTREL_ASSETS:?}
data=${OSTREL_DATA:?}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cd "$work"
cp "$data"/world.txt "$data"/*.oas . || fail "no demo world in $data"
for f in textest3.pcx warn.pcx mouse.pcx shade.dat mix.dat rgb.dat world.alm; do
  cp "$assets/$f" . || fail "asset $f missing from $assets"
done
frames=120
for threads in 1 3 0; do
  { printf 'maxfps = 0\ntimedemo = %s\nthreads = %s\n' $frames $threads
    grep -v '^//' "$data/ostrel.cfg" | grep -v '^scale '; } > ostrel.cfg
  OSTREL_FRAMEHASH="$work/hashes-$threads" timeout 60 "$bin" > out.txt 2>&1 < /dev/null ||
    fail "threads $threads: exit code $?: $(cat out.txt)"
  grep -q '^Timed ' out.txt || fail "threads $threads: no timing line: $(cat out.txt)"
  lines=$(wc -l < "hashes-$threads")
  [ "$lines" -eq $frames ] || fail "threads $threads: $lines hash lines for $frames frames"
  bad=$(grep -cvE '^[0-9]+ [0-9a-f]{16}$' "hashes-$threads")
  [ "$bad" -eq 0 ] || fail "threads $threads: $bad lines not FRAME HASH: $(head -3 "hashes-$threads")"
  [ "$(cut -d' ' -f1 "hashes-$threads" | tr '\n' ' ')" = "$(seq -s' ' 0 $((frames - 1))) " ] ||
    fail "threads $threads: frames not numbered 0..$((frames - 1)) in order"
done
cmp -s hashes-1 hashes-3 || fail "threads 3 drew other frames than threads 1: $(diff hashes-1 hashes-3 | head -4)"
cmp -s hashes-1 hashes-0 || fail "threads 0 drew other frames than threads 1: $(diff hashes-1 hashes-0 | head -4)"
distinct=$(cut -d' ' -f2 hashes-1 | sort -u | wc -l)
[ "$distinct" -gt $((frames / 2)) ] || fail "only $distinct distinct hashes in $frames frames of a moving camera"

# Without the variable no file is written.
before=$(ls)
timeout 60 "$bin" > out.txt 2>&1 < /dev/null || fail "exit code $? without OSTREL_FRAMEHASH"
[ "$(ls)" = "$before" ] || fail "files appeared without OSTREL_FRAMEHASH: $(ls)"

OSTREL_FRAMEHASH="$work/no/such/folder/hashes" timeout 60 "$bin" > out.txt 2>&1 < /dev/null &&
  fail "an unwritable hash file ended in success"
grep -q "Cannot write the frame hashes to $work/no/such/folder/hashes" out.txt ||
  fail "no message naming the unwritable hash file: $(cat out.txt)"
echo "ok   $frames frames hashed alike at threads 1, 3 and 0; $distinct distinct"
