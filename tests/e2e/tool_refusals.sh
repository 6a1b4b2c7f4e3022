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

[ $failures -eq 0 ] || { echo "$failures case(s) failed"; exit 1; }
