#!/usr/bin/env bash
# "fullscreen = 1" on a display larger than the frame: the window is the
# display's size, the 300x200 frame in its middle at the largest whole scale
# that fits, black around it, each frame pixel a block of the screenshot's
# colour. F11 brings back the window as asked (300x200 at scale 1); a window
# the user resizes to 1000x700 shows the frame in its middle at scale 3, the
# picture still the screenshot's.
set -u
. "$(dirname "$0")/../support/session.sh"
. "$(dirname "$0")/../support/window.sh"

cd "$work"
copyassets
# Without scripts nothing in the picture moves but the frame-rate read-out.
grep -v '^ *objectscript ' "$data/world.txt" > world.txt || fail "no demo world in $data"
FW=300 FH=200
read -r dw dh < <(xdotool getdisplaygeometry)
[ "$dw" -ge $((2 * FW)) ] && [ "$dh" -ge $((2 * FH)) ] || { echo "display ${dw}x$dh too small"; exit 77; }

# onecolour SHOT WINDOW: every colour of the screenshot shows as one and the
# same colour wherever it is in the window picture of the same size.
onecolour() {
  local clash
  clash=$(paste -d' ' <(convert "$1" -depth 8 txt:- | sed 1d | awk '{print $3}') \
                      <(convert "$2" -depth 8 txt:- | sed 1d | awk '{print $3}') |
          sort -u | awk '{print $1}' | uniq -d | head -1)
  [ -z "$clash" ] || fail "$3: the screenshot's colour $clash shows as more than one colour"
}

# framed PICTURE SCALE X Y SHOT WHAT: the frame at (X, Y) of the picture, at
# SCALE, is the screenshot below its read-out (8 rows), made of SCALE x SCALE blocks.
framed() {
  local picture=$1 s=$2 x=$3 y=$4 shot=$5 what=$6
  convert "$picture" -crop $((FW * s))x$(((FH - 8) * s))+$x+$((y + 8 * s)) +repage body.png
  convert body.png -sample $((FW))x$((FH - 8))! small.png
  convert small.png -sample $((FW * s))x$(((FH - 8) * s))! blocks.png
  [ "$(compare -metric AE body.png blocks.png null: 2>&1)" = "0" ] ||
    fail "$what: the frame is not made of ${s}x$s blocks at +$x+$y"
  convert "$shot" -crop ${FW}x$((FH - 8))+0+8 +repage shot.png
  [ "$(compare -metric AE -fuzz 2% small.png shot.png null: 2>&1)" = "0" ] ||
    fail "$what: the frame's blocks are not the screenshot's pixels"
  onecolour shot.png small.png "$what"
}

# black PICTURE GEOMETRY WHAT: that part of the picture is all black.
black() {
  local colours
  colours=$(convert "$1" -crop "$2" +repage -unique-colors -depth 8 txt:- | sed 1d | awk '{print $3}')
  [ "$colours" = "#000000" ] || fail "$3: the border $2 is not black: $colours"
}

geometry() { xdotool getwindowgeometry "$wid" | sed -n 's/^ *Geometry: *//p'; }

printf 'disclamer = 0\nworld = world.txt\nwidth = %d\nheight = %d\nfullscreen = 1\n' $FW $FH > ostrel.cfg
startengine
[ "$(geometry)" = "${dw}x$dh" ] || fail "fullscreen: the window is $(geometry), not ${dw}x$dh"
s=$((dw / FW < dh / FH ? dw / FW : dh / FH))
[ $s -gt 8 ] && s=8
x=$(((dw - FW * s) / 2)) y=$(((dh - FH * s) / 2))
screenshot 15
import -window root full.png || fail "the display could not be captured"
framed full.png $s $x $y 7-15-15.pcx "fullscreen"
[ $x -gt 0 ] && black full.png ${x}x$dh+0+0 "fullscreen" && black full.png ${x}x$dh+$((x + FW * s))+0 "fullscreen"
[ $y -gt 0 ] && black full.png ${dw}x$y+0+0 "fullscreen" && black full.png ${dw}x$y+0+$((y + FH * s)) "fullscreen"
[ $x -gt 0 ] || [ $y -gt 0 ] || echo "note: the frame fills ${dw}x$dh exactly, no border to check"

# F11: the window as asked.
holdkey F11 0.15
waitfor 50 [ "$(geometry)" = "${FW}x$FH" ] || fail "after F11 the window is $(geometry), not ${FW}x$FH"

# Resized by the user: the largest whole scale that fits 1000x700 is 3.
xdotool windowsize "$wid" 1000 700
waitfor 50 [ "$(geometry)" = "1000x700" ] || fail "the window did not take 1000x700: $(geometry)"
sleep 0.5
screenshot 16
import -window "$wid" resized.png || fail "the window could not be captured"
framed resized.png 3 50 50 7-15-16.pcx "resized"
black resized.png 50x700+0+0 "resized"
black resized.png 1000x50+0+650 "resized"
endwithkey Escape 0.3
[ $status -eq 0 ] || fail "exit code $status: $(cat out.txt)"

# The editor fills the desktop too, its 640x480 frame in the middle, and ends
# as ever: Escape writes a world that loads.
cp "$data/editor.cfg" ostrel.cfg || fail "no editor configuration in $data"
printf 'blankwld = 1\nfullscreen = 1\n' >> ostrel.cfg
startengine
[ "$(geometry)" = "${dw}x$dh" ] || fail "fullscreen editor: the window is $(geometry), not ${dw}x$dh"
s=$((dw / 640 < dh / 480 ? dw / 640 : dh / 480))
x=$(((dw - 640 * s) / 2)) y=$(((dh - 480 * s) / 2))
import -window root editor.png || fail "the display could not be captured"
[ $x -gt 0 ] && black editor.png ${x}x$dh+0+0 "fullscreen editor"
[ $y -gt 0 ] && black editor.png ${dw}x$y+0+0 "fullscreen editor"
colours=$(convert editor.png -crop $((640 * s))x$((480 * s))+$x+$y +repage -unique-colors txt:- | sed 1d | wc -l)
[ "$colours" -gt 2 ] || fail "fullscreen editor: nothing drawn in the frame's place"
endwithkey Escape 0.3
[ $status -eq 0 ] && grep -q "Editor completed succesfully" out.txt || fail "editor: $status: $(cat out.txt)"
"$tool" check test.txt > /dev/null || fail "the editor's test.txt does not load"
echo "window_fullscreen: ok"
