#!/usr/bin/env bash
# The live reload in the real engine (watch = 1): an edit that adds a bright
# box shows within a second; an edit with a syntax error keeps the picture of
# the world before it and shows the message and where it is over it (and on
# the console); the fixed file is taken again; a script edit takes effect.
set -u
. "$(dirname "$0")/../support/session.sh"
. "$(dirname "$0")/../support/window.sh"

cd "$work"
copyassets
# Unlit, without the moving spot: two pictures of the same world are the same.
printf 'disclamer = 0\nworld = w.txt\ndolight = 0\ndodynamic = 0\nwatch = 1\n' > ostrel.cfg
room() {
  cat <<WORLD
viewpoint 800, -500, 200
world "w"
{
  sector "room"
  {
    box "sectorboundary" (0, -1600, 0, 1600, 0, 3200, 1, 0);
    box "walls" (0, -1600, 0, 1600, 0, 3200, 1, 2);
$1
    putobject "thing" "crate" (800, 0, 2600);
  }
  objectscript "move.oas" "thing" "mover";
  object "crate"
  {
    box "crate" (200, 0, 200, -200, -400, -200, 1, 4);
  }
}
WORLD
}
printf ':top\n  return\n  jmp :top\n' > move.oas
room "" > w.txt

startengine

# The picture below the frame-rate read-out, and above the message lines.
above() { convert "7-15-$1.pcx" -crop 320x200+0+8 +repage "$2"; }
differing() { compare -metric AE "$1" "$2" null: 2>&1; }

screenshot 15
room '    box "bright" (1100, -600, 1700, 500, -1100, 1500, 1, 17);' > w.txt
sleep 1
screenshot 16
above 15 a15.png; above 16 a16.png
n=$(differing a15.png a16.png)
awk -v n="$n" 'BEGIN { exit !(n > 2000) }' || fail "a second after the box was added only $n pixels changed"
# The box stands in the middle of the view: the middle of the picture changed.
convert 7-15-15.pcx -crop 40x40+140+100 +repage m15.png
convert 7-15-16.pcx -crop 40x40+140+100 +repage m16.png
[ "$(differing m15.png m16.png)" != "0" ] || fail "the middle of the picture, where the box is, did not change"
grep -q "reloaded w.txt" out.txt || fail "no 'reloaded' on the console: $(cat out.txt)"

room '    box "bright" (1100x, -600, 1700, 500, -1100, 1500, 1, 17);' > w.txt
sleep 1
screenshot 17
above 17 a17.png
[ "$(differing a16.png a17.png)" = "0" ] || fail "a file that did not load changed the picture"
convert 7-15-17.pcx -crop 320x24+0+216 +repage t17.png
convert 7-15-16.pcx -crop 320x24+0+216 +repage t16.png
[ "$(differing t16.png t17.png)" != "0" ] || fail "no message over the bottom of the picture"
grep -qF "Donot know how to handle this : '1100x'" out.txt || fail "no message on the console: $(cat out.txt)"
grep -qF 'w.txt:8: in sector "room"' out.txt || fail "no FILE:LINE on the console: $(cat out.txt)"

room '    box "bright" (1100, -600, 1700, 500, -1100, 1500, 1, 17);' > w.txt
sleep 1
screenshot 18
convert 7-15-16.pcx -crop 320x232+0+8 +repage b16.png
convert 7-15-18.pcx -crop 320x232+0+8 +repage b18.png
[ "$(differing b16.png b18.png)" = "0" ] || fail "the fixed file does not show the world it describes"

printf '  push 600\n  push 0\n  push 0\n  call sincpos\n:top\n  return\n  jmp :top\n' > move.oas
sleep 1
screenshot 19
convert 7-15-19.pcx -crop 320x232+0+8 +repage b19.png
[ "$(differing b18.png b19.png)" != "0" ] || fail "the script edit did not move the crate"

endwithkey Escape 0.3
[ "$status" -eq 0 ] || fail "the engine ended with $status: $(cat out.txt)"
echo "viewer_watch: ok"
