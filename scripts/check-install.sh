#!/usr/bin/env bash
# Installs the Release tree into a temporary prefix and runs what was
# installed from another folder: the engine on the installed demo (a timed run
# of a few frames, in the installed light maps), the tool on the installed
# world; then builds the Debian package, checks it with lintian, unpacks it
# into a scratch root and runs the engine and the tool from there, the first
# world tutorial's commands included. Needs a display (run under xvfb-run).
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
         share/bash-completion/completions/ostrel-tool share/bash-completion/completions/ostrel \
         share/doc/ostrel/README.md share/doc/ostrel/LICENSE share/doc/ostrel/docs/first-world.md \
         share/doc/ostrel/docs/images/first-hall.png \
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
# The showcase beside the demo, in its own light file.
out=$(timeout 60 "$prefix/bin/ostrel" "$prefix/share/ostrel/showcase.txt" --set timedemo=5 < /dev/null 2>&1)
status=$?
[ $status -eq 0 ] && [[ $out == "Timed 5 frames in "* ]] && ok "installed engine on the installed showcase" \
  || fail "installed engine on the showcase: status $status: $out"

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
# complete PROGRAM WORD...: what the installed completion offers for the last word.
complete_() {
  local program=$1
  shift
  (source "$prefix/share/bash-completion/completions/$program" 2>/dev/null
   COMP_WORDS=("$program" "$@"); COMP_CWORD=$#
   "_${program//-/_}"; printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ')
}
mkdir kinds kinds/sub && touch kinds/a.txt kinds/b.oas kinds/c.pcx kinds/d.alm kinds/e.cfg
cd kinds
while IFS='|' read -r program words expected; do
  # shellcheck disable=SC2086
  got=$(complete_ $program $words "")
  [ "$got" = "$expected" ] && ok "completion: $program $words" \
    || fail "completion of '$program $words': '$got', not '$expected'"
done << 'TABLE'
ostrel||a.txt sub 
ostrel|--config|e.cfg sub 
ostrel-tool|check|a.txt sub 
ostrel-tool|script|b.oas sub 
ostrel-tool|tables|c.pcx sub 
ostrel-tool|render a.txt --light|d.alm sub 
ostrel-tool|render a.txt --assets|sub 
TABLE
got=$(complete_ ostrel --set full); [ "$got" = "fullscreen= " ] && ok "completion: ostrel --set full" \
  || fail "completion of 'ostrel --set full': '$got'"
got=$(complete_ ostrel --fu); [ "$got" = "--fullscreen " ] && ok "completion: ostrel --fu" \
  || fail "completion of 'ostrel --fu': '$got'"
got=$(complete_ ostrel-tool --v); [ "$got" = "--version " ] && ok "completion: ostrel-tool --v" \
  || fail "completion of 'ostrel-tool --v': '$got'"
cd .. && rm -rf kinds

out=$("$prefix/bin/ostrel-tool" --version); status=$?
[ $status -eq 0 ] && [ "$out" = "$("$prefix/bin/ostrel" --version | sed 's/^ostrel/ostrel-tool/')" ] \
  && ok "ostrel-tool --version" || fail "ostrel-tool --version: $status: $out"
# The tool finds the installed assets from a folder without them, as the engine does.
"$prefix/bin/ostrel-tool" render "$prefix/share/ostrel/world.txt" --camera 0,-400,0,0,0 \
  --size 160x120 -o frame.png > /dev/null && [ -s frame.png ] \
  && ok "installed tool renders with the installed assets" || fail "installed tool render"
rm -f frame.png lit.alm
# Either layout from either build: the prefix's programs moved into games/
# beside share/games/ostrel still find their data.
alt="$work/alt"
mkdir -p "$alt/games" "$alt/share/games"
cp "$prefix/bin/ostrel" "$prefix/bin/ostrel-tool" "$alt/games/"
cp -r "$prefix/share/ostrel" "$alt/share/games/ostrel"
"$alt/games/ostrel-tool" render "$alt/share/games/ostrel/world.txt" --camera 0,-400,0,0,0 \
  --size 160x120 -o frame.png > /dev/null && [ -s frame.png ] \
  && "$alt/games/ostrel" --help | grep -qx "Installed data: $alt/share/games/ostrel" \
  && ok "programs in games/ find share/games/ostrel" || fail "the games layout's data not found"
rm -rf frame.png "$alt"
"$prefix/bin/ostrel" --help | grep -qx "Installed data: $prefix/share/ostrel" \
  && ok "ostrel --help names the installed data" || fail "ostrel --help: $("$prefix/bin/ostrel" --help | tail -1)"

deb=$("$top/scripts/package.sh" | tail -1) || { fail "package build"; deb=""; }
if [ -n "$deb" ]; then
  info=$(dpkg-deb --info "$deb")
  for field in "Package: ostrel" "Version: " "Architecture: " "Depends: " "liballegro4.4" "libpng16-16" \
               "Section: games" "Maintainer: ostrel developers <ostrel@users.noreply.github.com>"; do
    grep -q "$field" <<< "$info" || fail "package info lacks '$field'"
  done
  contents=$(dpkg-deb --contents "$deb")
  for f in ./usr/games/ostrel ./usr/games/ostrel-tool ./usr/share/games/ostrel/world.txt \
           ./usr/share/games/ostrel/world.alm ./usr/share/games/ostrel/textest3.pcx \
           ./usr/share/man/man6/ostrel.6.gz ./usr/share/man/man1/ostrel-tool.1.gz \
           ./usr/share/doc/ostrel/copyright ./usr/share/doc/ostrel/changelog.gz \
           ./usr/share/doc/ostrel/changelog.Debian.gz ./usr/share/doc/ostrel/docs/first-world.md \
           ./usr/share/bash-completion/completions/ostrel-tool \
           ./usr/share/bash-completion/completions/ostrel; do
    grep -q " $f\$" <<< "$contents" || fail "package lacks $f"
  done
  ok "package $(basename "$deb")"
  # No error and no warning, pedantic tags included; what is overridden, and why,
  # is in debian/ostrel.lintian-overrides.
  lint=$(lintian --pedantic --fail-on error,warning,pedantic "$deb" 2>&1); status=$?
  lint=$(grep -v '^running with root' <<< "$lint")
  [ $status -eq 0 ] && [ -z "$lint" ] && ok "lintian --pedantic: clean" || fail "lintian: $status: $lint"

  # The package unpacked into a scratch root, run from another folder.
  root="$work/root"
  dpkg -x "$deb" "$root"
  # Built with the distribution's hardening: position-independent, relocations
  # read-only and bound at start, fortified functions; and stripped.
  for program in "$root"/usr/games/ostrel "$root"/usr/games/ostrel-tool; do
    dynamic=$(readelf -d "$program") segments=$(readelf -lW "$program")
    symbols=$(nm -D "$program") sections=$(readelf -S "$program")
    grep -q "BIND_NOW" <<< "$dynamic" && grep -q "Flags: NOW PIE" <<< "$dynamic" \
      && grep -q GNU_RELRO <<< "$segments" && grep -q "_chk@" <<< "$symbols" \
      && ! grep -q "\.symtab" <<< "$sections" \
      && ok "hardened and stripped: $(basename "$program")" \
      || fail "$(basename "$program") lacks bindnow, PIE, relro, fortify or stripping"
  done
  apps="$root/usr/share/applications"
  desktop-file-validate "$apps/ostrel.desktop" "$apps/ostrel-editor.desktop" \
    && ok "desktop-file-validate: both entries" || fail "desktop-file-validate"
  out=$(appstreamcli validate --no-net --pedantic "$root/usr/share/metainfo/io.github.ostrel.ostrel.metainfo.xml" 2>&1)
  status=$?
  [ $status -eq 0 ] && ! grep -q '^[EWI]:' <<< "$out" && ok "appstreamcli validate: clean" \
    || fail "appstreamcli: $status: $out"
  for size in 48 128 256; do
    icon="$root/usr/share/icons/hicolor/${size}x${size}/apps/ostrel.png"
    [ "$(identify -format '%wx%h' "$icon" 2>/dev/null)" = "${size}x${size}" ] || fail "icon $size: $icon"
  done
  ok "icons at 48, 128 and 256 pixels"
  # What the entries run, in the scratch root: the demo (timed), the editor's
  # configuration and world.
  exec=$(sed -n 's/^Exec=//p' "$apps/ostrel.desktop")
  [ "$exec" = "/usr/games/ostrel /usr/share/games/ostrel/world.txt" ] || fail "ostrel.desktop runs $exec"
  out=$(cd "$work" && timeout 60 ${exec//\/usr/$root/usr} --set timedemo=3 < /dev/null 2>&1); status=$?
  [ $status -eq 0 ] && [[ $out == "Timed 3 frames in "* ]] && ok "ostrel.desktop's command runs the demo" \
    || fail "ostrel.desktop's command: $status: $out"
  exec=$(sed -n 's/^Exec=//p' "$apps/ostrel-editor.desktop")
  for f in $exec; do
    [[ $f == /* ]] && { [ -f "$root$f" ] || fail "ostrel-editor.desktop names $f, not in the package"; }
  done
  games="$root/usr/games" data="$root/usr/share/games/ostrel"
  mkdir "$work/away" && cd "$work/away"
  out=$(timeout 60 "$games/ostrel" "$data/world.txt" --set timedemo=5 < /dev/null 2>&1); status=$?
  [ $status -eq 0 ] && [[ $out == "Timed 5 frames in "* ]] \
    && ok "packaged engine on the packaged demo" || fail "packaged engine: status $status: $out"
  "$games/ostrel" --help | grep -qx "Installed data: $data" \
    && ok "packaged ostrel --help names its data" || fail "packaged --help: $("$games/ostrel" --help | tail -1)"
  for world in "$data"/*.txt; do
    out=$("$games/ostrel-tool" check --lint "$world"); status=$?
    [ $status -eq 0 ] && ok "packaged tool: check --lint $(basename "$world")" \
      || fail "packaged check --lint $world: $status: $out"
  done

  # The first world tutorial, its commands as written for the package.
  mkdir first && cd first
  cp "$data/bob.oas" .
  cp "$top/docs/first-world/first.txt" "$top/docs/first-world/ostrel.cfg" .
  out=$("$games/ostrel-tool" check --lint first.txt); status=$?
  [ $status -eq 0 ] && [[ $out == *"scripts 1" ]] && ok "tutorial: check --lint" \
    || fail "tutorial check: $status: $out"
  "$games/ostrel-tool" map first.txt -o first-map.png > /dev/null && [ -s first-map.png ] \
    && ok "tutorial: map" || fail "tutorial map"
  "$games/ostrel-tool" light first.txt --shadows -o first.alm > /dev/null && [ -s first.alm ] \
    && ok "tutorial: light" || fail "tutorial light"
  "$games/ostrel-tool" render first.txt --camera 2000,-900,-2200,1850,1990 --size 480x360 \
    --light first.alm --coloured -o first-hall.png > /dev/null && [ -s first-hall.png ] \
    && ok "tutorial: render with the packaged assets" || fail "tutorial render"
  cd ..
  out=$(timeout 60 "$games/ostrel" first/first.txt --set timedemo=20 < /dev/null 2>&1); status=$?
  [ $status -eq 0 ] && [[ $out == "Timed 20 frames in "* ]] && ok "tutorial: walk it (timed)" \
    || fail "tutorial walk: status $status: $out"
  cd "$work"
fi
[ $failures -eq 0 ] || { echo "$failures install check(s) failed"; exit 1; }
