#!/usr/bin/env bash
# ostrel-tool map draws the world from above: the map of two rooms side by side
# has each room's fill colour inside its outline and the background outside,
# and the camera's mark where it stands, its direction line ahead of it. The
# places are worked out here from the rule of the map: the world's extent (the
# sectors' outlines and the camera) fitted inside a margin of 24 pixels at one
# scale for both axes and centred; x to the right, z up.
set -u
tool=${OSTREL_TOOL:?}
fixtures=${OSTREL_FIXTURES:?}/world
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }

width=400 height=300
# two-rooms.txt: "west" x 0..1600, "east" x 1600..3200, both z 0..1600; the
# viewpoint 800,-400,800 (in "west").
xmin=0 xmax=3200 zmin=0 zmax=1600
read -r scale left top < <(awk -v w=$width -v h=$height -v a=$xmin -v b=$xmax -v c=$zmin -v d=$zmax \
  'BEGIN { s = (w - 48) / (b - a); t = (h - 48) / (d - c); if (t < s) s = t;
           printf "%.10f %.10f %.10f\n", s, (w - (b - a) * s) / 2, (h - (d - c) * s) / 2 }')
# The pixel a world position x, z falls in.
pixelof() {
  awk -v x="$1" -v z="$2" -v s="$scale" -v l="$left" -v t="$top" -v a=$xmin -v d=$zmax \
    'BEGIN { px = l + (x - a) * s; py = t + (d - z) * s;
             printf "%d %d\n", int(px), int(py) }'
}

# map NAME ARGS...: draws NAME.png and keeps its pixels as raw RGB in NAME.rgb.
map() {
  local name=$1
  shift
  if ! "$tool" map "$fixtures/two-rooms.txt" -o "$name.png" --size ${width}x$height "$@" > "$name.log"; then
    fail "map $name: $(cat "$name.log")"
    return 1
  fi
  [ "$(identify -format '%wx%h' "$name.png")" = "${width}x$height" ] || fail "map $name: wrong size"
  convert "$name.png" -depth 8 rgb:"$name.rgb"
}
colour() {  # colour NAME PX PY -> "R G B"
  od -An -tu1 -j $((($3 * width + $2) * 3)) -N3 "$1.rgb" | awk '{print $1, $2, $3}'
}
# at NAME X Z EXPECTED WHAT: the pixel of world position X, Z has colour EXPECTED.
at() {
  local px py got
  read -r px py < <(pixelof "$2" "$3")
  got=$(colour "$1" "$px" "$py")
  if [ "$got" = "$4" ]; then echo "ok   $5"; else fail "$5: pixel $px,$py is $got, not $4"; fi
}
# off NAME PX PY COLOUR WHAT: the pixel PX, PY is not COLOUR.
off() {
  local got
  got=$(colour "$1" "$2" "$3")
  if [ "$got" != "$4" ]; then echo "ok   $5"; else fail "$5: pixel $2,$3 is $got"; fi
}

westfill="57 20 17" eastfill="20 42 60" background="0 0 0" camera="255 255 0"
westline="230 80 70" eastline="80 170 240"

map plain || exit 1
for p in "400 400" "1200 400" "400 1200" "1200 1200" "300 800"; do
  at plain $p "$westfill" "west's fill at $p"
done
for p in "2000 400" "2800 400" "2000 1200" "2800 1200" "2400 300"; do
  at plain $p "$eastfill" "east's fill at $p"
done
for p in "1600 -300" "1600 1900" "-300 800" "3500 800"; do
  at plain $p "$background" "nothing outside the rooms at $p"
done
at plain 0 800 "$westline" "west's outline on its west side"
at plain 3200 800 "$eastline" "east's outline on its east side"
at plain 800 800 "$camera" "the viewpoint's mark where it stands"
read -r vx vy < <(pixelof 800 800)
at plain 800 $((800 + 80)) "$camera" "yaw 0: the direction line runs up the map (+z)"
off plain "$vx" $((vy + 10)) "$camera" "and not down"

map camera --camera 2400,-400,400,512,0 || exit 1
read -r cx cy < <(pixelof 2400 400)
at camera 2400 400 "$camera" "the camera's mark where it stands"
at camera $((2400 + 80)) 400 "$camera" "yaw 512: the direction line runs to the right (+x)"
off camera $((cx - 10)) "$cy" "$camera" "and not to the left"
off camera "$vx" "$vy" "$camera" "with --camera, no mark at the viewpoint"

# A light's range is a ring of that radius around it: the light of "west" (at
# 800, 800, the viewpoint's pixel) given a range of 1366 units passes through the
# background pixel 200, 271, whose middle lies 150.3 pixels (1366.5 units) away.
sed 's/distance(2000)/distance(1366)/' "$fixtures/two-rooms.txt" > ring.txt
if "$tool" map ring.txt -o ring.png --size ${width}x$height > ring.log; then
  convert ring.png -depth 8 rgb:ring.rgb
  got=$(colour ring 200 271)
  [ "$got" = "110 70 0" ] && echo "ok   the light's range ring" || fail "the light's range ring: pixel 200,271 is $got"
  got=$(colour ring 200 266)
  [ "$got" = "0 0 0" ] && echo "ok   and nothing 5 pixels inside it" || fail "ring: pixel 200,266 is $got"
else
  fail "map ring: $(cat ring.log)"
fi

# What stands in the rooms, on a copy of the fixture: a box on the floor of
# "west" (x and z 200 to 400), west's north wall made a mirror, an object placed
# in "east" at 2400, 1200. The camera is moved off the viewpoint, so the light
# of "west" (800, -600, 800) shows as its dot at x 800, z 800.
sed -e 's|    light pos(800, -600, 800) distance(2000);|&\n    box "crate" (400, 0, 400, 200, -200, 200, 1, 4);|' \
    -e '0,/poly "north" texture(2)/s//poly "north" type(11)/' \
    -e 's|^  // east room.*|  object "thing"\n  {\n  }\n&|' \
    -e '0,/poly "floor" texture(3) vertex(0, 3, 2, 1);/! s|poly "floor" texture(3) vertex(0, 3, 2, 1);|&\n    putobject "one" "thing" (2400, -100, 1200);|' \
    "$fixtures/two-rooms.txt" > furnished.txt
# count NAME X0 Y0 W H COLOUR: pixels of COLOUR in the rectangle.
count() {
  local n=0 x y
  for ((y = $3; y < $3 + $5; y++)); do
    for ((x = $2; x < $2 + $4; x++)); do
      [ "$(colour "$1" $x $y)" = "$6" ] && n=$((n + 1))
    done
  done
  echo $n
}
if "$tool" map furnished.txt -o furnished.png --size ${width}x$height --camera 2400,-400,400,512,0 \
     > furnished.log; then
  convert furnished.png -depth 8 rgb:furnished.rgb
  at furnished 800 800 "255 160 0" "the light's dot at its x and z"
  at furnished 1600 800 "255 255 255" "the portal between the rooms in white"
  at furnished 800 1600 "0 220 255" "the mirror in its own colour"
  at furnished 300 200 "170 170 170" "the box's footprint: its south edge"
  at furnished 400 300 "170 170 170" "the box's footprint: its east edge"
  at furnished 300 300 "$westfill" "inside the box, the room's fill"
  read -r ox oy < <(pixelof 2400 1200)
  got=$(colour furnished $((ox + 3)) "$oy")
  [ "$got" = "255 0 255" ] && echo "ok   the placed object's square" || fail "object: pixel $((ox + 3)),$oy is $got"
  got=$(colour furnished "$ox" "$oy")
  [ "$got" = "$eastfill" ] && echo "ok   and the room inside the square" || fail "object: inside is $got"
  # "east" in 8x8 glyphs centred at the room's middle (2400, 800).
  read -r nx ny < <(pixelof 2400 800)
  n=$(count furnished $((nx - 16)) $((ny - 4)) 32 8 "$eastline")
  [ "$n" -ge 20 ] && echo "ok   the sector's name at its middle ($n pixels)" || fail "sector name: $n pixels"
  # The scale bar: the longest of 1, 2 or 5 times a power of ten units within a
  # quarter of the width, from x 24 along row height - 6, with its label.
  read -r units barlength < <(awk -v s="$scale" -v w=$width 'BEGIN { most = w / 4 / s; u = 1;
    for (p = 1; p <= most; p *= 10) { if (p <= most) u = p; if (2 * p <= most) u = 2 * p; if (5 * p <= most) u = 5 * p }
    printf "%d %d\n", u, int(u * s) }')
  bary=$((height - 6))
  for x in 24 $((24 + barlength / 2)) $((24 + barlength - 1)); do
    got=$(colour furnished $x $bary)
    [ "$got" = "255 255 255" ] || fail "scale bar of $units units: pixel $x,$bary is $got"
  done
  got=$(colour furnished $((24 + barlength + 3)) $bary)
  [ "$got" = "255 255 255" ] && fail "scale bar longer than $units units" || echo "ok   the scale bar of $units units"
  n=$(count furnished 24 $((bary - 14)) $((8 * ${#units} + 48)) 8 "255 255 255")
  [ "$n" -ge 30 ] && echo "ok   the scale bar's label" || fail "scale bar label: $n pixels"
else
  fail "map furnished: $(cat furnished.log)"
fi

# Errors: a missing world is the engine's message and 1; a wrong command line 2.
"$tool" map nothere.txt -o x.png > missing.log
status=$?
[ $status -eq 1 ] && grep -q "Could not find world files nothere.txt" missing.log \
  && echo "ok   missing world" || fail "missing world: status $status, $(cat missing.log)"
for args in "" "$fixtures/two-rooms.txt" "$fixtures/two-rooms.txt -o x.png --size 0x10" \
            "$fixtures/two-rooms.txt -o x.png --camera 1,2,3" "$fixtures/two-rooms.txt -o x.png --bogus"; do
  # shellcheck disable=SC2086
  "$tool" map $args > /dev/null 2>&1
  status=$?
  [ $status -eq 2 ] && echo "ok   usage: map $args" || fail "usage: map $args gave $status"
done

[ $failures -eq 0 ] || { echo "$failures case(s) failed"; exit 1; }
