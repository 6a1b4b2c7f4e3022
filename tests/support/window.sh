# Driving the engine's window with xdotool, for the end-to-end tests (sourced).
# Every key press is confirmed by what it causes (a picture appears, the
# process ends), polled with a bounded number of tries; a press that goes
# unseen is said so, and a window that cannot get the focus fails the test.
# The sourcing script defines fail() and keeps the engine's process id in pid.

# waitfor TENTHS COMMAND...: succeeds as soon as COMMAND does, polled every
# 0.1 s for at most TENTHS tenths of a second.
waitfor() {
  local tenths=$1 i
  shift
  for ((i = 0; i < tenths; i++)); do
    "$@" && return 0
    sleep 0.1
  done
  "$@"
}

# focuswindow WID: gives the window the keyboard focus and checks that it has it.
focuswindow() {
  local wid=$1 focus="" error="" try
  for try in 1 2 3 4 5; do
    error=$(xdotool windowfocus --sync "$wid" 2>&1)
    focus=$(xdotool getwindowfocus 2>&1)
    [ "$focus" = "$wid" ] && return 0
    sleep 0.2
  done
  fail "window $wid did not get the keyboard focus in 5 tries (the focus is on ${focus:-nothing}${error:+; xdotool: $error})"
}

# holdkey KEY SECONDS: the key held down for a while, then released.
holdkey() {
  xdotool keydown "$1"
  sleep "$2"
  xdotool keyup "$1"
}

# tap KEY: one press, long enough for a frame to see it, and time to act on it.
tap() { holdkey "$1" 0.15; sleep 0.4; }
# ctrl KEY: the key tapped with Ctrl held.
ctrl() { xdotool keydown ctrl; tap "$1"; xdotool keyup ctrl; sleep 0.3; }

thumbnailready() { [ "$(identify -format '%w %h' "t7-15-$1.pcx" 2>/dev/null)" = "160 125" ]; }

# screenshot N: P pressed until the engine has written 7-15-N.pcx and its
# thumbnail (written last); at most 3 presses, each given 5 s. A press is
# shorter than the engine's 200 ms wait after a picture, so it gives one.
screenshot() {
  local n=$1 try
  for try in 1 2 3; do
    holdkey p 0.15
    waitfor 50 thumbnailready "$n" && [ -f "7-15-$n.pcx" ] && return 0
    echo "note: press $try of P gave no 7-15-$n.pcx within 5 s"
  done
  fail "3 presses of P gave no screenshot 7-15-$n.pcx"
}

editorshotready() { [ "$(identify -format '%w %h' 7-15-10.pcx 2>/dev/null)" = "640 480" ]; }

# editorscreenshot WHAT: W pressed until the editor has written its 640 x 480
# screenshot 7-15-10.pcx; at most 3 presses, each given 5 s.
editorscreenshot() {
  local try
  for try in 1 2 3; do
    holdkey w 0.15
    waitfor 50 editorshotready && return 0
    echo "note: press $try of W gave no 7-15-10.pcx within 5 s"
  done
  fail "3 presses of W gave no screenshot of $1"
}

# startengine: the engine started in the current folder, its output in
# out.txt; pid is its process and wid its window, which is given the focus.
startengine() {
  "$bin" > out.txt 2>&1 < /dev/null &
  pid=$!
  wid=$(timeout 20 xdotool search --sync --onlyvisible --class . | head -1)
  [ -n "$wid" ] || fail "no window appeared within 20 s: $(cat out.txt)"
  sleep 1
  kill -0 "$pid" 2>/dev/null || fail "the engine ended at once: $(cat out.txt)"
  focuswindow "$wid"
}

engineended() { ! kill -0 "$pid" 2>/dev/null; }

# endwithkey KEY HOLD: KEY held for HOLD seconds (the engine looks at its keys
# once a frame, so a shorter press could go unseen) until the engine ends; at
# most 3 presses, each given 5 s. Leaves the exit code in status.
endwithkey() {
  local key=$1 hold=$2 try
  for try in 1 2 3; do
    holdkey "$key" "$hold"
    if waitfor 50 engineended; then
      wait "$pid"
      status=$?
      pid=""
      return 0
    fi
    echo "note: press $try of $key did not end the engine within 5 s"
  done
  fail "the engine is still running after 3 presses of $key"
}
