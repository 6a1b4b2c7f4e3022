# Moving the engine's pointer with xdotool, for the end-to-end tests (sourced).
# The graphics library moves its own pointer by the motion the X server
# reports inside the engine's window (which sits at the top-left corner of the
# screen), stops it at the edges of the picture, and from time to time puts
# the X pointer back at the middle of the window without moving its own. So
# the helpers keep track of both: the engine's pointer (ex, ey) moves by each
# step of the X pointer (from where the X server says it was), and every step
# stays inside the window, where the motion is reported. All positions are
# window pixels; the window is PW x PH (640 x 480 unless the test sets them).
PW=${PW:-640}
PH=${PH:-480}
ex=0
ey=0
xx=0
xy=0
readx() {
  eval "$(xdotool getmouselocation --shell | grep -E '^[XY]=')"
  xx=$X
  xy=$Y
}
clampw() { local v=$1 hi=$2; [ "$v" -lt 0 ] && v=0; [ "$v" -gt "$hi" ] && v=$hi; echo "$v"; }
# One X pointer move to (X, Y) inside the window.
step() {
  ex=$(clampw $((ex + $1 - xx)) $((PW - 1)))
  ey=$(clampw $((ey + $2 - xy)) $((PH - 1)))
  xdotool mousemove "$1" "$2"
  sleep 0.15
  readx
}
# The engine's pointer to (0, 0): from the far corner of the window a move to
# (0, 0) is longer than the picture, so it ends at the edge; the X pointer
# must not have been put back in between.
home() {
  for _ in $(seq 10); do
    xdotool mousemove $((PW - 1)) $((PH - 1)); sleep 0.2; readx
    if [ "$xx" -eq $((PW - 1)) ] && [ "$xy" -eq $((PH - 1)) ]; then
      xdotool mousemove 0 0; sleep 0.2; readx
      ex=0; ey=0
      return 0
    fi
  done
  echo "FAIL: could not bring the pointer to the corner"; exit 1
}
# goto X Y: the engine's pointer to (X, Y); when the X pointer cannot make
# that move inside the window, both go back to the corner first.
goto() {
  local tx ty
  for _ in $(seq 10); do
    [ "$ex" -eq "$1" ] && [ "$ey" -eq "$2" ] && { sleep 0.2; return 0; }
    tx=$((xx + $1 - ex))
    ty=$((xy + $2 - ey))
    if [ "$tx" -lt 0 ] || [ "$tx" -gt $((PW - 1)) ] || [ "$ty" -lt 0 ] || [ "$ty" -gt $((PH - 1)) ]; then
      home
    else
      step "$tx" "$ty"
    fi
  done
  echo "FAIL: the pointer did not reach $1,$2"; exit 1
}
# move DX DY: one motion of the X pointer, for drags.
move() {
  step "$(clampw $((xx + $1)) $((PW - 1)))" "$(clampw $((xy + $2)) $((PH - 1)))"
  sleep 0.25
}
# boxroom X Y [STEP]: in POLY mode with BOX, a box dragged out in the top view
# from the press point X Y: three steps right and up (1200 units each way),
# then with the right button held two steps up (800 units high); a step is 20
# window pixels (40 at scale 2). Dragged this way round, a room faces inwards.
boxroom() {
  local s=${3:-20}
  goto "$1" "$2"
  xdotool mousedown 1; sleep 0.4
  for _ in 1 2 3; do move "$s" "-$s"; done
  xdotool mousedown 3; sleep 0.4
  for _ in 1 2; do move 0 "-$s"; done
  xdotool mouseup 3; sleep 0.3
  xdotool mouseup 1; sleep 0.5
}
# press BUTTON X Y: a press held long enough for the editor to see it.
press() {
  goto "$2" "$3"
  xdotool mousedown "$1"; sleep 0.3; xdotool mouseup "$1"; sleep 0.5
}
