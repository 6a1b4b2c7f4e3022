#!/usr/bin/env bash
# The generated pictures are ordinary 8-bit PCX files to ImageMagick, and the
# engine reads ImageMagick's rewrite of the texture sheet to the same palette.
set -u
tool=${OSTREL_TOOL:?}
assets_bin=$(dirname "$tool")/ostrel-assets
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
cd "$work"
mkdir ours theirs
"$assets_bin" ours || fail "ostrel-assets failed"

# size and colours as ImageMagick sees them
expect_identify() {
  local file=$1 expected=$2 actual
  actual=$(identify -format '%wx%h %z-bit' "ours/$file" 2>&1) || fail "identify cannot read $file: $actual"
  [ "$actual" = "$expected" ] || fail "$file: identify says '$actual', expected '$expected'"
}
expect_identify textest3.pcx "128x4480 8-bit"
[ "$(identify -format %k ours/textest3.pcx)" -le 256 ] || fail "texture sheet has more than 256 colours"
expect_identify warn.pcx "320x200 8-bit"
expect_identify mouse.pcx "8x8 8-bit"

# pixels whose colours are known: the warning frame and interior, the pointer's
# outline (program colour 1), body (15) and transparent corner (0)
expect_pixel() {
  local file=$1 x=$2 y=$3 expected=$4 actual
  actual=$(convert "ours/$file" -format "%[pixel:p{$x,$y}]" info:)
  [ "$actual" = "$expected" ] || fail "$file pixel ($x,$y) is $actual, expected $expected"
}
expect_pixel warn.pcx 0 0 "srgb(176,24,24)"
expect_pixel warn.pcx 150 100 "srgb(0,0,0)"
expect_pixel mouse.pcx 0 0 "srgb(16,16,16)"
expect_pixel mouse.pcx 1 2 "srgb(252,252,252)"
expect_pixel mouse.pcx 7 7 "srgb(0,0,0)"

# ImageMagick's own rewrite of the sheet gives the same pixels and the same
# colour tables.
convert ours/textest3.pcx PCX:theirs/textest3.pcx || fail "convert cannot rewrite the sheet"
diff=$(compare -metric AE ours/textest3.pcx theirs/textest3.pcx null: 2>&1)
[ "$diff" = 0 ] || fail "ImageMagick's rewrite differs in $diff pixels"
(cd ours && "$tool" tables textest3.pcx > log.txt) || fail "tables on our sheet failed"
(cd theirs && "$tool" tables textest3.pcx > log.txt) || fail "tables on ImageMagick's sheet failed"
for t in shade.dat mix.dat rgb.dat; do
  cmp -s "ours/$t" "theirs/$t" || fail "$t differs between our sheet and ImageMagick's rewrite"
done
grep -q '^rgb.dat ' ours/log.txt || fail "the tables command did not report the rgb table"
echo "ok pcx interop"
