#!/usr/bin/env bash
# ostrel-tool check prints a world's summary, or exactly the engine's message
# for a broken world (exit 1); the engine itself prints the same message and
# exits 0. Fixture worlds written with ostrel-tool write and read again give
# the same model (texsize, which reads back as 80, set alike on both sides).
set -u
tool=${OSTREL_TOOL:?}
fixtures=${OSTREL_FIXTURES:?}/world
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
failures=0

banner=$'\n\n                              STATUS REPORT\n'

fail() {
  echo "FAIL $1"
  failures=$((failures + 1))
}

# expect NAME EXPECTED-OUTPUT-WITH-STATUS COMMAND...
expect() {
  local name=$1 expected=$2
  shift 2
  local actual
  actual=$("$@" < /dev/null; echo "rc=$?")
  if [ "$actual" != "$expected" ]; then
    fail "$name"
    echo "--- expected"; printf '%s\n' "$expected"
    echo "--- actual";   printf '%s\n' "$actual"
  else
    echo "ok   $name"
  fi
}

expect "summary of a good world" \
  $'worlds 1\nsectors 2\npolys 12\nbounds 2\nlights 2\nobjects 1\nputobjects 1\nviewpoint 400 -400 400\nrc=0' \
  "$tool" check "$fixtures/rooms.txt"

printf '' > empty.txt
expect "a file without a world gets the default world" \
  $'worlds 1\nsectors 1\npolys 0\nbounds 0\nlights 0\nobjects 0\nputobjects 0\nviewpoint 0 -400 0\nrc=0' \
  "$tool" check empty.txt

printf 'world "w"\n{\n  sector "s"\n  {\n    poly "p" foo(1);\n  }\n}\n' > bad.txt
badmessage=$'(poly) Unknown Command : \'foo\'\nAborting due to error'
expect "syntax error" "${badmessage}rc=1" "$tool" check bad.txt

expect "missing file" \
  "Could not find world files nothere.txt --Check name and try again${banner}rc=1" \
  "$tool" check nothere.txt

printf 'world "w"\n{\n  sector "s"\n  {\n    poly "kitchen" type(13);\n  }\n}\n' > portal.txt
expect "portal to no sector" \
  "(findsector) sector not found when searching for it : kitchen${banner}rc=1" \
  "$tool" check portal.txt

# The engine reads the same broken world the same way.
if [ -n "${DISPLAY:-}" ] && [ -n "${OSTREL_BIN:-}" ] && [ -d "${OSTREL_ASSETS:-}" ]; then
  mkdir engine && cp "$OSTREL_ASSETS"/* engine/ && cp bad.txt engine/
  printf 'disclamer = 0\nworld = bad.txt\n' > engine/ostrel.cfg
  expect "engine prints the same message" "${badmessage}rc=0" \
    bash -c 'cd engine && timeout 30 "$0"' "$OSTREL_BIN"
else
  echo "skip engine comparison (needs DISPLAY, OSTREL_BIN and OSTREL_ASSETS)"
fi

for world in rooms objects boxes example; do
  src="$fixtures/$world.txt"
  if ! "$tool" write "$src" "$world.out" > write.log; then
    fail "write $world"; cat write.log; continue
  fi
  "$tool" dump --texsize 80 "$src" > "$world.before"
  "$tool" dump --texsize 80 "$world.out" > "$world.after"
  if diff "$world.before" "$world.after" > "$world.diff"; then
    echo "ok   round trip $world"
  else
    fail "round trip $world"; head -20 "$world.diff"
  fi
  "$tool" write "$world.out" "$world.again" > /dev/null
  if cmp -s "$world.out" "$world.again"; then
    echo "ok   written $world writes itself again"
  else
    fail "written $world writes itself again"; diff "$world.out" "$world.again" | head -10
  fi
done

[ $failures -eq 0 ] || { echo "$failures case(s) failed"; exit 1; }
