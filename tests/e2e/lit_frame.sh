#!/usr/bin/env bash
# A lit fixture world drawn headless: the tool lights tests/fixtures/light/lit.txt
# with shadows (on every core, on one thread, and in the plain order, which
# must all write the same file), then draws it in coloured light from its
# compiled light file; the frame must equal the kept picture byte for byte
# in every pixel. A frame that differs is left in the build tree; to take it
# as the new picture after looking at it:
#   ostrel-tool light lit.txt --shadows -o lit.alm
#   ostrel-tool render lit.txt --camera -900,-700,-2300,100,1990 --size 320x240 \
#     --light lit.alm --coloured --assets build/assets -o tests/fixtures/light/lit-shadows.pcx
set -u
tool=${OSTREL_TOOL:?}
assets=${OSTREL_ASSETS:?}
fixtures=${OSTREL_FIXTURES:?}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
world="$fixtures/light/lit.txt"
kept="$fixtures/light/lit-shadows.pcx"

"$tool" light "$world" --shadows -o "$work/all.alm" > "$work/log" 2>&1 || fail "light: $(cat "$work/log")"
"$tool" light "$world" --shadows --threads 1 -o "$work/one.alm" > "$work/log" 2>&1 ||
  fail "light --threads 1: $(cat "$work/log")"
"$tool" light "$world" --shadows --plain -o "$work/plain.alm" > "$work/log" 2>&1 ||
  fail "light --plain: $(cat "$work/log")"
cmp -s "$work/all.alm" "$work/one.alm" || fail "every core and one thread wrote different files"
# Every core means every CPU the process may run on, not the machine's count.
if command -v taskset > /dev/null && [ "$(nproc --all)" -ge 3 ] && taskset -c 0-2 true 2> /dev/null; then
  taskset -c 0-2 "$tool" light "$world" --shadows -o "$work/three.alm" > "$work/log" 2>&1 ||
    fail "light on three CPUs: $(cat "$work/log")"
  grep -q ", 3 threads$" "$work/log" || fail "light on three CPUs did not say 3 threads: $(head -1 "$work/log")"
  cmp -s "$work/all.alm" "$work/three.alm" || fail "every core and three CPUs wrote different files"
fi
cmp -s "$work/all.alm" "$work/plain.alm" || fail "the compiler and the plain order wrote different files"

"$tool" render "$world" --camera -900,-700,-2300,100,1990 --size 320x240 --light "$work/all.alm" \
  --coloured --assets "$assets" -o "$work/frame.pcx" > "$work/log" 2>&1 || fail "render: $(cat "$work/log")"
# PCX files of the same picture may differ only in how they were packed, so
# the pixels are compared.
differing=$(compare -metric AE "$kept" "$work/frame.pcx" null: 2>&1)
if [ "$differing" != "0" ]; then
  mkdir -p "$assets/../test-output/frames"
  cp "$work/frame.pcx" "$assets/../test-output/frames/lit-shadows.new.pcx"
  fail "the lit frame differs from $kept in $differing pixels (new frame in test-output/frames)"
fi
# Without the light file the same camera sees the unlit world: the light maps change the picture.
"$tool" render "$world" --camera -900,-700,-2300,100,1990 --size 320x240 --assets "$assets" \
  -o "$work/unlit.pcx" > "$work/log" 2>&1 || fail "render unlit: $(cat "$work/log")"
[ "$(compare -metric AE "$kept" "$work/unlit.pcx" null: 2>&1)" != "0" ] || fail "the light maps changed nothing"
echo "ok"
