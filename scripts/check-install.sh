#!/usr/bin/env bash
# Installs the Release tree into a temporary prefix and runs what was
# installed from another folder: the engine on the installed demo (a timed run
# of a few frames, in the installed light maps), the tool on the installed
# world; then builds the Debian package and checks its control data and
# contents. Needs a display (run under xvfb-run).
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
ok() { echo "ok   $*"; }
fail() { echo "FAIL $*"; failures=$((failures + 1)); }

prefix="$work/prefix"
cmake --install "$top/build" --prefix "$prefix" >/dev/null || { echo "FAIL install"; exit 1; }
for f in bin/ostrel bin/ostrel-tool share/man/man6/ostrel.6 share/man/man1/ostrel-tool.1 \
         share/bash-completion/completions/ostrel-tool \
         share/ostrel/world.txt share/ostrel/world.alm share/ostrel/ostrel.cfg \
         share/ostrel/turn.oas share/ostrel/bob.oas share/ostrel/door.oas \
         share/ostrel/textest3.pcx share/ostrel/warn.pcx share/ostrel/mouse.pcx \
         share/ostrel/shade.dat share/ostrel/mix.dat share/ostrel/rgb.dat; do
  [ -f "$prefix/$f" ] || fail "installed: $f missing"
done
ok "installed files"

mkdir "$work/elsewhere" && cd "$work/elsewhere"
out=$(timeout 60 "$prefix/bin/ostrel" "$prefix/share/ostrel/world.txt" --set timedemo=5 < /dev/null 2>&1)
status=$?
if [ $status -eq 0 ] && [[ $out == "Timed 5 frames in "* ]] && [[ $out == *"STATUS REPORT"* ]]; then
  ok "installed engine on the installed demo"
else
  fail "installed engine: status $status: $out"
fi
[ -z "$(ls)" ] && ok "the engine left nothing behind" || fail "the engine wrote $(ls)"

# A world of one's own without a light file: lit at start, the file not written.
mkdir mine && cp "$prefix"/share/ostrel/world.txt "$prefix"/share/ostrel/*.oas mine/
printf 'disclamer = 0\ndolight = 1\ntimedemo = 3\n' > mine/ostrel.cfg
out=$(timeout 60 "$prefix/bin/ostrel" mine/world.txt < /dev/null 2>&1); status=$?
[ $status -eq 0 ] && [[ $out == "Timed 3 frames in "* ]] && [ ! -e mine/world.alm ] \
  && ok "a world without its light file is lit at start" || fail "unlit world: status $status: $out"
rm -rf mine

out=$(timeout 60 "$prefix/bin/ostrel" --help); status=$?
[ $status -eq 0 ] && [[ $out == usage:* ]] && ok "ostrel --help" || fail "ostrel --help: $status"
timeout 60 "$prefix/bin/ostrel" --frobnicate > out.txt 2> err.txt; status=$?
[ $status -eq 2 ] && grep -q "unknown option '--frobnicate'" err.txt && [ ! -s out.txt ] \
  && ok "unknown option: status 2" || fail "unknown option: status $status, $(cat err.txt)"
rm -f out.txt err.txt

out=$("$prefix/bin/ostrel-tool" check "$prefix/share/ostrel/world.txt"); status=$?
[ $status -eq 0 ] && [[ $out == *"sectors "* ]] && ok "installed tool checks the installed world" \
  || fail "installed tool check: $status: $out"
"$prefix/bin/ostrel-tool" light "$prefix/share/ostrel/world.txt" --shadows -o lit.alm > /dev/null \
  && cmp -s lit.alm "$prefix/share/ostrel/world.alm" && ok "installed tool lights the installed world" \
  || fail "the installed tool's light file differs from the installed one"
man -l "$prefix/share/man/man6/ostrel.6" > /dev/null 2>&1 || [ $? -eq 127 ] || fail "man page ostrel.6"
(source "$prefix/share/bash-completion/completions/ostrel-tool" && COMP_WORDS=(ostrel-tool li) \
  && COMP_CWORD=1 && _ostrel_tool && [ "${COMPREPLY[*]}" = "light" ]) \
  && ok "completion of a command" || fail "completion of 'li'"

deb=$("$top/scripts/package.sh" | tail -1) || { fail "package build"; deb=""; }
if [ -n "$deb" ]; then
  info=$(dpkg-deb --info "$deb")
  for field in "Package: ostrel" "Version: " "Architecture: " "Depends: " "liballegro4.4" "libpng16-16"; do
    grep -q "$field" <<< "$info" || fail "package info lacks '$field'"
  done
  contents=$(dpkg-deb --contents "$deb")
  for f in ./usr/bin/ostrel ./usr/bin/ostrel-tool ./usr/share/ostrel/world.txt \
           ./usr/share/ostrel/world.alm ./usr/share/ostrel/textest3.pcx ./usr/share/man/man6/ostrel.6 \
           ./usr/share/bash-completion/completions/ostrel-tool; do
    grep -q " $f\$" <<< "$contents" || fail "package lacks $f"
  done
  ok "package $(basename "$deb")"
fi
[ $failures -eq 0 ] || { echo "$failures install check(s) failed"; exit 1; }
