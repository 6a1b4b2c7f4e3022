#!/usr/bin/env bash
# Started where no X display can be opened (DISPLAY unset, or naming a display
# nobody serves), the engine ends through the status exit with a message that
# says so and the banner, instead of crashing inside the graphics library.
set -u
bin=${OSTREL_BIN:?}
assets=${OSTREL_ASSETS:?}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
for f in textest3.pcx warn.pcx mouse.pcx shade.dat mix.dat rgb.dat; do
  cp "$assets/$f" . || { echo "FAIL: asset $f missing from $assets"; exit 1; }
done
printf 'disclamer = 0\nblankwld = 1\n' > ostrel.cfg
banner=$'\n\n                              STATUS REPORT\n'
failures=0

# expect NAME DISPLAY-VALUE-OR-"unset" SHOWN-NAME
expect() {
  local name=$1 display=$2 shown=$3 actual
  if [ "$display" = unset ]; then
    actual=$(env -u DISPLAY timeout 30 "$bin" < /dev/null 2>/dev/null; echo "rc=$?")
  else
    actual=$(DISPLAY=$display timeout 30 "$bin" < /dev/null 2>/dev/null; echo "rc=$?")
  fi
  local expected="Unable to open the X display \"$shown\": the engine needs a graphical desktop (or a virtual one such as Xvfb)
${banner}rc=1"
  if [ "$actual" != "$expected" ]; then
    echo "FAIL $name"
    echo "--- expected"; printf '%s\n' "$expected"
    echo "--- actual";   printf '%s\n' "$actual"
    failures=$((failures + 1))
  else
    echo "ok   $name"
  fi
}

expect "DISPLAY unset" unset "(DISPLAY is not set)"
expect "DISPLAY names no server" ":93" ":93"
exit $((failures > 0))
