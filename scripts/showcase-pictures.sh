#!/usr/bin/env bash
# Draws the showcase's pictures in docs/images (showcase-NAME.png) with the
# engine's own frame code (ostrel-tool render), in the light maps the build
# compiled (showcase.alm, shadows on) and in coloured light, as a walk shows
# the rooms at start (the moving spot left out). With --check it draws them
# into a scratch folder instead and fails when one no longer matches the
# committed picture, pixel for pixel.
#   scripts/showcase-pictures.sh [--check] [BUILD]     (BUILD: default build/)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
check=0
[ "${1:-}" = "--check" ] && { check=1; shift; }
build=${1:-$top/build}
tool=$build/ostrel-tool
assets=$build/assets
for f in "$tool" "$assets/showcase.alm"; do
  [ -e "$f" ] || { echo "showcase-pictures: $f is missing (build first: scripts/build.sh)" >&2; exit 1; }
done
images=$top/docs/images
out=$images
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
[ $check -eq 1 ] && out=$work

# NAME SIZE CAMERA (X,Y,Z,YAW,PITCH; yaw 0 looks north along +z, 512 east)
pictures="
hero        640x480 2000,-900,-2000,1800,40
courtyard   320x240 0,-800,-2800,0,40
northhall   320x240 -1800,-700,3400,180,0
mirrors     320x240 0,-900,6000,136,0
chapel      320x240 -1500,-1000,9700,1766,-200
gallery     320x240 -6800,-700,-1800,1700,0
glass       320x240 -9600,-700,1800,1300,0
glassroom   320x240 -7000,-800,3000,1700,0
garden      320x240 7000,-600,-2600,400,60
greenhouse  320x240 9600,-700,3600,0,0
tower       320x240 4200,-800,-3600,1300,60
lift        320x240 0,-700,-7000,1024,0
stair       320x240 -1200,-500,-4800,1536,-60
cellar      320x240 -8400,200,-6000,1536,0
vaults      320x240 -9200,100,-5200,1300,0
"
status=0
while read -r name size camera; do
  [ -n "$name" ] || continue
  png=$out/showcase-$name.png
  "$tool" render "$top/data/showcase/showcase.txt" --camera "$camera" --size "$size" \
    --light "$assets/showcase.alm" --coloured --assets "$assets" -o "$png" > "$work/render.log" 2>&1 ||
    { echo "showcase-pictures: $name did not draw: $(cat "$work/render.log")" >&2; exit 1; }
  if [ $check -eq 1 ]; then
    committed=$images/showcase-$name.png
    if [ ! -f "$committed" ]; then
      echo "showcase-pictures: docs/images/showcase-$name.png is missing" >&2
      status=1
    elif ! cmp -s <(convert "$committed" rgb:-) <(convert "$png" rgb:-); then
      echo "showcase-pictures: docs/images/showcase-$name.png no longer matches what its camera" \
        "draws ($camera); run scripts/showcase-pictures.sh" >&2
      status=1
    fi
  fi
done <<< "$pictures"
[ $status -eq 0 ] && [ $check -eq 1 ] && echo "showcase-pictures: every picture matches"
exit $status
