#!/usr/bin/env bash
# Every error of a run says where and how: the engine's message exactly as it
# always was, then lines of their own naming the place (the same where-line
# ostrel-tool check prints for a world), the file, or how to go on; standard
# output, exit status 1. A table: the case, the file changed from the first
# world tutorial's (or none), the engine's arguments, the whole output.
set -u
bin=${OSTREL_BIN:?}
assets=${OSTREL_ASSETS:?}
fixtures=${OSTREL_FIXTURES:?}
here=$(cd "$(dirname "$0")" && pwd)
if [ -z "${DISPLAY:-}" ]; then echo "SKIP: no DISPLAY (run under xvfb-run)"; exit 77; fi
first="$here/../../docs/first-world/first.txt"
[ -f "$first" ] || { echo "FAIL: no $first"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
mkdir game empty
for f in textest3.pcx warn.pcx mouse.pcx shade.dat mix.dat rgb.dat; do
  cp "$assets/$f" game/ || { echo "FAIL: asset $f missing from $assets"; exit 1; }
done
cp "$here/../../data/bob.oas" game/
failures=0
banner=$'\n\n                              STATUS REPORT\n'

# world NAME SED-SCRIPT: the tutorial's world changed by the script, as game/NAME.
world() { sed "$2" "$first" > "game/$1"; cmp -s "$first" "game/$1" && echo "FAIL: $1 unchanged"; }
world poly.txt 's/texture(31)/textur(31)/'
world portal.txt 's/vwall "hall" (e, s, w, s, fl, ce, 13, 0);/vwall "dne" (e, s, w, s, fl, ce, 13, 0);/'
world object.txt 's/"crate one" "crate"/"crate one" "crat"/'
world number.txt 's/fl = 0; ce = -1600;/fl = 0; ce = -1600+q;/'
world script.txt 's/"bob.oas"/"nosuch.oas"/'
printf 'disclamer = 0\nwidht = 640\n' > game/typo.cfg
printf '// a comment\ndisclamer = 0\nwidth = 6 4 0x\n' > game/number.cfg
cp "$first" empty/first.txt

# expect NAME FOLDER EXPECTED ARGUMENT...: the engine run in FOLDER.
expect() {
  local name=$1 folder=$2 expected=$3 actual
  shift 3
  actual=$(cd "$folder" && timeout 30 "$bin" "$@" < /dev/null 2>&1; echo "rc=$?")
  expected="${expected}rc=1"
  if [ "$actual" != "$expected" ]; then
    echo "FAIL $name"
    echo "--- expected"; printf '%s\n' "$expected"
    echo "--- actual";   printf '%s\n' "$actual"
    failures=$((failures + 1))
  else
    echo "ok   $name"
  fi
}

installed=$("$bin" --help | sed -n 's/^Installed data: //p')
example=" (a world file)"
[ -f "$installed/world.txt" ] && example=", such as the installed demo: ostrel $installed/world.txt"
expect "an unknown poly command" game $'(poly) Unknown Command : \'textur\'\nAborting due to error\npoly.txt:23: in poly "floor"\n' poly.txt
expect "a portal to no sector" game "(findsector) sector not found when searching for it : dne${banner}"$'portal.txt:59: in sector "den"\n' portal.txt
expect "a placement of no object" game "OBJECT NOT THERE WHEN SEARCHING FOR IT${banner}"$'object.txt:39: in sector "hall"\n' object.txt
expect "an expression with an unknown name" game $'Donot know how to handle this : \'-1600+q\'\nAborting due to error\nnumber.txt:12: in sector "hall"\n' number.txt
expect "a missing script" game "Could not find an oas file, get the file${banner}"$'script.txt:66: in objectscript "bobber"\n'"The script file nosuch.oas was looked for as $(cd game && pwd -P)/nosuch.oas"$'\n' script.txt
expect "a configuration key misspelt" game $'(CONFIG) Unknown Command : \'widht\'\nAborting due to error\ntypo.cfg:2: in the configuration\nNo key is called \'widht\': did you mean \'width\'?\n' --config typo.cfg poly.txt
expect "a configuration number that is none" game $'Error when loading cfg file!!!\n640x is not a number\nAborting due to error\nnumber.cfg:3: in the configuration\n' --config number.cfg poly.txt
expect "a --config that is not there" game "Could not find the configuration file!!!${banner}The configuration nosuch.cfg (from --config) does not exist"$'\n' --config nosuch.cfg first.txt
expect "no arguments in an empty folder" empty "Could not find the configuration file!!!${banner}No ostrel.cfg in $(cd empty && pwd -P): start with ostrel WORLD${example}; ostrel --help for the options"$'\n'
# No assets here, in --assets, or installed beside the build's engine: every
# folder looked in is named, the current one first.
out=$(cd empty && timeout 30 "$bin" first.txt < /dev/null 2>&1; echo "rc=$?")
lead="Cannot load color table...BUMMER!!!${banner}Looked for the textures and tables in $(cd empty && pwd -P), "
if [ ! -f "$installed/textest3.pcx" ] && [[ $out == "$lead"*"; run in the assets folder or give it with --assets DIR"$'\nrc=1' ]] &&
   [[ $out == *"$installed;"* ]]; then
  echo "ok   no assets anywhere"
elif [ -f "$installed/textest3.pcx" ]; then
  echo "note: the assets are installed in $installed here; the no-assets case is not run"
else
  echo "FAIL no assets anywhere: $out"; failures=$((failures + 1))
fi
expect "an --assets folder without them" empty "Cannot load color table...BUMMER!!!${banner}Looked for the textures and tables in nothere; run in the assets folder or give it with --assets DIR"$'\n' first.txt --assets nothere

[ $failures -eq 0 ] || { echo "$failures case(s) failed"; exit 1; }
