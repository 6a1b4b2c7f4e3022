#!/usr/bin/env bash
# The real engine compiles the script statements of its world after loading it
# and ends with the compiler's message when one cannot be compiled: the status
# exit's message and banner for a missing placement or script file, the
# message, where it happened and "Aborting due to error" for a syntax error;
# then, on a line of its own, the world file's statement that asked for the
# script (and for a missing file, the path it was looked for as); exit code 1
# always.
set -u
bin=${OSTREL_BIN:?}
assets=${OSTREL_ASSETS:?}
if [ -z "${DISPLAY:-}" ]; then echo "SKIP: no DISPLAY (run under xvfb-run)"; exit 77; fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
for f in textest3.pcx warn.pcx mouse.pcx shade.dat mix.dat rgb.dat; do
  cp "$assets/$f" . || { echo "FAIL: asset $f missing from $assets"; exit 1; }
done
printf 'disclamer = 0\nworld = world.txt\n' > ostrel.cfg
printf 'spin\n' > bad.oas
printf 'variable a\ninc a\ncall sinrot\n' > unknown.oas
printf 'return\njmp :x\n:x\n' > still.oas
failures=0

banner=$'\n\n                              STATUS REPORT\n'

# expect NAME SCRIPT-FILE PLACEMENT EXPECTED-OUTPUT
expect() {
  local name=$1 file=$2 placement=$3 expected=$4
  printf 'world "w"\n{\n  objectscript "%s" "%s" "s";\n  object "o"\n  {\n  }\n  sector "s"\n  {\n    putobject "crate" "o" (0, 0, 0);\n  }\n}\n' \
    "$file" "$placement" > world.txt
  local actual
  actual=$(timeout 30 "$bin" < /dev/null; echo "rc=$?")
  expected="${expected}rc=1"
  if [ "$actual" != "$expected" ]; then
    echo "FAIL $name"
    echo "--- expected"; printf '%s\n' "$expected" | od -c | head -20
    echo "--- actual";   printf '%s\n' "$actual" | od -c | head -20
    failures=$((failures + 1))
  else
    echo "ok   $name"
  fi
}

statement=$'world.txt:3: in objectscript "s"\n'
expect "a statement naming no placement" still.oas nothere "PUT OBJECT NOT THERE WHEN SEARCHING FOR IT${banner}${statement}"
expect "a statement naming no script file" none.oas crate \
  "Could not find an oas file, get the file${banner}${statement}The script file none.oas was looked for as $(pwd -P)/none.oas"$'\n'
expect "a script with a syntax error" bad.oas crate \
  $'Unknown Command : \'spin\'\nbad.oas:1: in script "s"\nAborting due to error\n'"$statement"
expect "a call of no function" unknown.oas crate \
  $'unknown.oas:3: \'sinrot\' is not a function (sincrot, sdecrot, sincpos, sdecpos)\nunknown.oas:3: in script "s"\nAborting due to error\n'"$statement"

[ $failures -eq 0 ] || { echo "$failures case(s) failed"; exit 1; }
