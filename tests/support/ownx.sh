# An X server of the test's own (sourced after session.sh and window.sh), for
# tests that kill it or that run the engine as another user: startx starts
# one and points DISPLAY at it, stopx ends it (also at the end of the test).
command -v Xvfb >/dev/null || { echo "skip: no Xvfb"; exit 77; }
xpid=""
stopx() {
  [ -n "$xpid" ] && kill "$xpid" 2>/dev/null && wait "$xpid" 2>/dev/null
  xpid=""
}
trap 'stopx; cleanup' EXIT

startx() {
  rm -f "$work/display"
  Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
  xpid=$!
  waitfor 100 test -s "$work/display" || fail "Xvfb gave no display number"
  export DISPLAY=":$(cat "$work/display")"
}
