#!/usr/bin/env bash
# Draws the pictures of docs/images that ostrel-tool makes, each by the command
# its page shows, into docs/images (or OUTDIR):
#   scripts/docs-images.sh [--check] [TOOL] [OUTDIR]
# TOOL defaults to build/ostrel-tool, with the assets in the assets folder
# beside it. With --check nothing in docs/ is written: every picture is drawn
# into a scratch folder and compared with the committed one pixel by pixel;
# the exit status is 1 when any differs (the test command runs this).
# The engine's own screenshots (demo.png, editor.png, editor-room.png) and the
# numbered texture sheet are not drawn here.
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
check=0
[ "${1:-}" = "--check" ] && { check=1; shift; }
tool=$(readlink -f "${1:-$top/build/ostrel-tool}")
assets="$(dirname "$tool")/assets"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
out=${2:-$top/docs/images}
[ $check -eq 1 ] && out="$work/drawn"
mkdir -p "$out"
out=$(cd "$out" && pwd)
cd "$work" || exit 1
failures=0

run() { "$tool" "$@" > /dev/null || { echo "FAIL: ostrel-tool $*"; failures=$((failures + 1)); }; }

# The first world tutorial (docs/first-world.md), in its own folder.
mkdir first && cp "$top/docs/first-world/first.txt" "$top/data/bob.oas" first/
(cd first &&
  run map first.txt -o "$out/first-map.png" &&
  run light first.txt --shadows -o first.alm &&
  run render first.txt --camera 2000,-900,-2200,1850,1990 --size 480x360 --light first.alm \
    --coloured -o "$out/first-hall.png" --assets "$assets")

# The lighting guide (docs/lighting.md).
W="$top/tests/fixtures/light/grid.txt"
sed 's/#define nodes 16/#define nodes 64/' "$W" > grid64.txt
run light "$W" --shadows -o grid16.alm
run light grid64.txt --shadows -o grid64.alm
C=(--camera 4200,-2000,-4500,1781,1850 --size 480x360 --assets "$assets")
run render "$W" "${C[@]}" --light grid16.alm -o "$out/lighting-grid16.png"
run render grid64.txt "${C[@]}" --light grid64.alm -o "$out/lighting-grid64.png"
W="$top/tests/fixtures/light/lit.txt"
C=(--camera -900,-700,-2300,100,1990 --size 480x360 --assets "$assets")
run light "$W" -o lit.alm
run light "$W" --shadows -o shadows.alm
run light "$W" --shadows --ambience 20 -o ambience.alm
run render "$W" "${C[@]}" -o "$out/lighting-unlit.png"
run render "$W" "${C[@]}" --light lit.alm -o "$out/lighting-lit.png"
run render "$W" "${C[@]}" --light shadows.alm -o "$out/lighting-shadows.png"
run render "$W" "${C[@]}" --light shadows.alm --coloured -o "$out/lighting-coloured.png"
run render "$W" "${C[@]}" --light ambience.alm -o "$out/lighting-ambience20.png"

# The world language guide's maps (docs/world-language.md).
run map "$top/tests/fixtures/world/example.txt" -o "$out/map-example.png" --size 480x360
run map "$top/data/world.txt" -o "$out/map-demo.png" --size 640x480

# The poly types (docs/poly-types.md), from tests/fixtures/render.
R="$top/tests/fixtures/render"
while read -r picture world camera extra; do
  # shellcheck disable=SC2086
  run render "$R/$world.txt" --camera "$camera" --size 320x240 -o "$out/poly-$picture.png" \
    --assets "$assets" $extra
done << 'TABLE'
walls walls 1200,-200,-1200,1800,60
seethrough seethrough 0,0,-1500,0,0
mirror mirror -500,300,-1000,150,0
portal portal 0,0,-1500,0,0
seethrough-portal seethrough-portal 600,0,-1500,1950,0
objects objects 0,0,-1500,0,0
marker markers 0,0,-1500,0,0 --readouts
TABLE

if [ $check -eq 1 ]; then
  for drawn in "$out"/*.png; do
    name=$(basename "$drawn")
    committed="$top/docs/images/$name"
    differ=$(compare -metric AE "$committed" "$drawn" null: 2>&1)
    if [ "$differ" = "0" ]; then
      echo "ok   docs/images/$name"
    else
      echo "FAIL docs/images/$name: $differ pixels differ from what its command draws (scripts/docs-images.sh draws it again)"
      failures=$((failures + 1))
    fi
  done
fi
[ $failures -eq 0 ] || exit 1
