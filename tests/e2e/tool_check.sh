#!/usr/bin/env bash
# ostrel-tool check prints a world's summary, or exactly the engine's message
# for a broken world followed by a line saying where (exit 1); the engine itself
# prints the same message, without that line, and exits 0. With --lint it also
# warns about what loads but cannot be meant, and exits 1 when it does. Fixture worlds written with ostrel-tool write and read again give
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
  $'worlds 1\nsectors 2\npolys 12\nbounds 2\nlights 2\nobjects 1\nputobjects 1\nviewpoint 400 -400 400\nscripts 0\nrc=0' \
  "$tool" check "$fixtures/rooms.txt"

printf '' > empty.txt
expect "a file without a world gets the default world" \
  $'worlds 1\nsectors 1\npolys 0\nbounds 0\nlights 0\nobjects 0\nputobjects 0\nviewpoint 0 -400 0\nscripts 0\nrc=0' \
  "$tool" check empty.txt

printf 'world "w"\n{\n  sector "s"\n  {\n    poly "p" foo(1);\n  }\n}\n' > bad.txt
badmessage=$'(poly) Unknown Command : \'foo\'\nAborting due to error'
expect "syntax error, then where" $'(poly) Unknown Command : \'foo\'\nAborting due to error\nbad.txt:5: in poly "p"\nrc=1' \
  "$tool" check bad.txt

# A texture past the sheet is the file's fault, reported where it is named.
printf 'world "w"\n{\n  sector "s"\n  {\n    vertex (0, 0, 0);\n    vertex (800, 0, 0);\n    vertex (800, 0, 800);\n    poly "p" vertex(0,1,2) texture(40);\n  }\n}\n' > texture.txt
texturemessage=$'Texture 40 is outside the texture sheet (0 to 34) in texture.txt at line 8 : poly \'p\'\nAborting due to error'
expect "texture past the sheet, then where" "${texturemessage}"$'\ntexture.txt:8: in poly "p"\nrc=1' \
  "$tool" check texture.txt

expect "missing file" \
  "Could not find world files nothere.txt --Check name and try again${banner}rc=1" \
  "$tool" check nothere.txt

printf 'world "w"\n{\n  sector "s"\n  {\n    poly "kitchen" type(13);\n  }\n}\n' > portal.txt
expect "portal to no sector, then where" \
  "(findsector) sector not found when searching for it : kitchen${banner}portal.txt:5: in sector \"s\""$'\nrc=1' \
  "$tool" check portal.txt

# Script statements are compiled after the world is linked and counted last;
# a compilation that fails prints the compiler's message and the statement.
printf 'push 0\npush 8\npush 0\ncall sincrot\nreturn\njmp :x\n:x\n' > turn.oas
scripted() {
  printf 'world "w"\n{\n  objectscript "%s" "%s" "turner";\n  object "o"\n  {\n  }\n  sector "s"\n  {\n    putobject "crate" "o" (0, 0, 0);\n  }\n}\n' "$1" "$2"
}
scripted turn.oas crate > scripted.txt
expect "scripts are counted" \
  $'worlds 1\nsectors 1\npolys 1\nbounds 0\nlights 0\nobjects 1\nputobjects 1\nviewpoint 0 -400 0\nscripts 1\nrc=0' \
  "$tool" check scripted.txt
scripted turn.oas nothere > noplacement.txt
expect "a script statement naming no placement" \
  "PUT OBJECT NOT THERE WHEN SEARCHING FOR IT${banner}noplacement.txt:3: in objectscript \"turner\""$'\nrc=1' \
  "$tool" check noplacement.txt
scripted none.oas crate > nofile.txt
expect "a script statement naming no file" \
  "Could not find an oas file, get the file${banner}nofile.txt:3: in objectscript \"turner\""$'\n'"The script file none.oas was looked for as $(pwd -P)/none.oas"$'\nrc=1' \
  "$tool" check nofile.txt
printf 'spin\n' > bad.oas
scripted bad.oas crate > badscript.txt
expect "a script with a syntax error" \
  $'Unknown Command : \'spin\'\nbad.oas:1: in script "turner"\nAborting due to error\nbadscript.txt:3: in objectscript "turner"\nrc=1' \
  "$tool" check badscript.txt
printf 'inc counter\n' > undeclared.oas
scripted undeclared.oas crate > undeclared.txt
expect "a script with an undeclared variable" \
  $'undeclared.oas:1: \'counter\' is not a declared variable\nundeclared.oas:1: in script "turner"\nAborting due to error\nundeclared.txt:3: in objectscript "turner"\nrc=1' \
  "$tool" check undeclared.txt

summary=$'worlds 1\nsectors 2\npolys 12\nbounds 12\nlights 1\nobjects 0\nputobjects 0\nviewpoint 800 -400 800\nscripts 0'
cp "$fixtures/two-rooms.txt" two.txt
expect "lint of a clean world" "${summary}"$'\nrc=0' "$tool" check --lint two.txt
head -n -1 two.txt > open.txt
expect "lint warns after the summary and exits 1" \
  "${summary}"$'\nopen.txt:3: warning: world "two rooms" has no closing "}"\nrc=1' \
  "$tool" check --lint open.txt
expect "without --lint the same world is only summed up" "${summary}"$'\nrc=0' "$tool" check open.txt
expect "lint of a broken world: the message and where" \
  $'(poly) Unknown Command : \'foo\'\nAborting due to error\nbad.txt:5: in poly "p"\nrc=1' \
  "$tool" check bad.txt --lint
printf 'world "w"\n{\n  sector "s"\n  {\n    vertex (0, 0, 0)\n    vertex (1, 0, 0);\n    poly "p" vertex(0, 1);\n  }\n}\n' > semicolon.txt
expect "lint after an error: the statement without its ; too" \
  $'Vertex index 1 is outside the 1 vertices of the block in semicolon.txt at line 7 : poly \'p\'\nAborting due to error\nsemicolon.txt:7: in poly "p"\nsemicolon.txt:5: warning: vertex statement without its ";": the text after it, "vertex(1,0,0)", was skipped up to the next ";"\nrc=1' \
  "$tool" check --lint semicolon.txt
expect "without --lint only the where-line" \
  $'Vertex index 1 is outside the 1 vertices of the block in semicolon.txt at line 7 : poly \'p\'\nAborting due to error\nsemicolon.txt:7: in poly "p"\nrc=1' \
  "$tool" check semicolon.txt
expect "check without a file" "rc=2" "$tool" check --lint
expect "check with an unknown option" "rc=2" "$tool" check --tidy two.txt
expect "check with two files" "rc=2" "$tool" check two.txt open.txt

# The engine reads the same broken world the same way. It needs a display;
# without one the comparison is not made, and the test says so and ends as
# skipped (exit 77) rather than passing.
skipped=""
if [ -z "${OSTREL_BIN:-}" ] || [ ! -d "${OSTREL_ASSETS:-}" ]; then
  fail "engine comparison: OSTREL_BIN and OSTREL_ASSETS must name the engine and its assets"
elif [ -z "${DISPLAY:-}" ]; then
  skipped="engine comparison: no DISPLAY (run under xvfb-run)"
  echo "SKIP $skipped"
else
  mkdir engine && cp "$OSTREL_ASSETS"/* engine/ && cp bad.txt engine/
  printf 'disclamer = 0\nworld = bad.txt\n' > engine/ostrel.cfg
  # ... and names the same place in it as check.
  expect "engine prints the same message and where-line" "${badmessage}"$'\nbad.txt:5: in poly "p"\nrc=1' \
    bash -c 'cd engine && timeout 30 "$0"' "$OSTREL_BIN"
  cp texture.txt engine/
  printf 'disclamer = 0\nworld = texture.txt\n' > engine/ostrel.cfg
  expect "engine reports the texture past the sheet alike" "${texturemessage}"$'\ntexture.txt:8: in poly "p"\nrc=1' \
    bash -c 'cd engine && timeout 30 "$0"' "$OSTREL_BIN"
fi

# dump NAME FILE OUT: the model of FILE as text into OUT; it must succeed and
# say something, or a round trip would compare two empty outputs.
dump() {
  local name=$1 file=$2 out=$3 rc
  "$tool" dump --texsize 80 "$file" > "$out" 2> dump.err
  rc=$?
  if [ $rc -ne 0 ]; then
    fail "dump $name: exit $rc"; cat dump.err; return 1
  fi
  if ! grep -q '^world "' "$out"; then
    fail "dump $name: no world in its output"; head -5 "$out"; return 1
  fi
  return 0
}

# A box's last two arguments are its type and its texture: each of its six
# sides reads back with them.
for box in 'crate" type 1 texture 7' 'plinth" type 16 texture 6'; do
  dump boxes "$fixtures/boxes.txt" boxes.dump || continue
  sides=$(grep -c "^    poly \"$box " boxes.dump)
  if [ "$sides" = 6 ]; then
    echo "ok   box \"$box"
  else
    fail "box \"$box: $sides sides read back so, not 6"
    grep 'poly "\(crate\|plinth\)"' boxes.dump | head -6
  fi
done

for world in rooms objects boxes example; do
  src="$fixtures/$world.txt"
  if ! "$tool" write "$src" "$world.out" > write.log; then
    fail "write $world"; cat write.log; continue
  fi
  dump "$world" "$src" "$world.before" || continue
  dump "$world.out" "$world.out" "$world.after" || continue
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
[ -z "$skipped" ] || { echo "SKIPPED: $skipped"; exit 77; }
