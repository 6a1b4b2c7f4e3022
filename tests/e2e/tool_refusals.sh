#!/usr/bin/env bash
# What ostrel-tool refuses rather than writing over a file it should not:
# a light file that would be the world file itself, and colour tables made
# from a file that is not a PCX picture with a palette (the tables already
# there stay as they were).
set -u
tool=${OSTREL_TOOL:?}
fixtures=${OSTREL_FIXTURES:?}/world
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }
ok() { echo "ok   $*"; }

# refused NAME EXPECTED-STATUS MESSAGE-PART COMMAND...: the command exits with
# the status and says MESSAGE-PART on standard error.
refused() {
  local name=$1 status=$2 part=$3
  shift 3
  "$@" > out.txt 2> err.txt < /dev/null
  local got=$?
  [ "$got" -eq "$status" ] && ok "$name exits $status" || fail "$name exits $got"
  grep -qF -- "$part" err.txt && ok "$name says why" ||
    fail "$name said: $(cat err.txt out.txt)"
}

# A light file that would be its world.
cp "$fixtures/two-rooms.txt" room.alm
cp "$fixtures/two-rooms.txt" room.txt
refused "light of a world named NAME.alm" 1 \
  "the light file room.alm would be the world file room.alm itself" "$tool" light room.alm
refused "light -o the world itself" 1 \
  "the light file ./room.txt would be the world file room.txt itself" "$tool" light room.txt -o ./room.txt
cmp -s room.alm "$fixtures/two-rooms.txt" && ok "room.alm is untouched" || fail "room.alm was written over"
cmp -s room.txt "$fixtures/two-rooms.txt" && ok "room.txt is untouched" || fail "room.txt was written over"
"$tool" light room.txt > /dev/null 2>&1 && [ -s room.alm ] && ! cmp -s room.alm room.txt &&
  ok "room.txt lights into room.alm" || fail "room.txt did not light into room.alm"

# Colour tables from what is no PCX picture with a palette: refused, and the
# tables already there stay as they were.
assets=${OSTREL_ASSETS:?}
for t in shade mix rgb; do printf 'the old %s table\n' "$t" > "$t.dat"; cp "$t.dat" "old-$t"; done
unchanged() {
  for t in shade mix rgb; do cmp -s "$t.dat" "old-$t" || return 1; done
}
head -c 2000 "$assets/textest3.pcx" > cut.pcx
tail -c 770 "$assets/textest3.pcx" > tail.pcx
mkdir folder.pcx
cp "$assets/textest3.pcx" onebit.pcx
printf '\001' | dd of=onebit.pcx bs=1 seek=3 conv=notrunc 2> /dev/null
for case in "room.txt:it has no PCX header" "cut.pcx:it has no palette of 256 colours at its end" \
  "tail.pcx:it is too short for a header and a palette" "folder.pcx:it is a folder" \
  "onebit.pcx:it is not an image of 8 bits a pixel in one plane" \
  "none.pcx:it cannot be read"; do
  file=${case%%:*} why=${case#*:}
  refused "tables from $file" 1 \
    "ostrel-tool tables: $file is not a PCX picture with a palette ($why); no table was written" \
    "$tool" tables "$file"
  unchanged && ok "tables from $file leaves the tables" || fail "tables from $file wrote a table"
done

# A table that cannot be written whole is not written at all: the others are
# replaced, that one stays as it was.
mkdir mix.dat.tmp
cp "$assets/textest3.pcx" .
refused "tables with mix.dat unwritable" 1 "ostrel-tool tables: cannot write mix.dat" \
  "$tool" tables textest3.pcx
cmp -s mix.dat old-mix && ok "mix.dat is as it was" || fail "mix.dat was cut"
cmp -s shade.dat "$assets/shade.dat" && ok "shade.dat was replaced" || fail "shade.dat was not made"
rmdir mix.dat.tmp
"$tool" tables textest3.pcx > /dev/null 2>&1 && ok "tables from the palette picture exit 0" ||
  fail "tables from the palette picture failed"
for t in shade mix rgb; do
  cmp -s "$t.dat" "$assets/$t.dat" && ok "$t.dat is the built one" || fail "$t.dat differs"
done
ls ./*.tmp > /dev/null 2>&1 && fail "a temporary file was left" || ok "no temporary file is left"

[ $failures -eq 0 ] || { echo "$failures case(s) failed"; exit 1; }
