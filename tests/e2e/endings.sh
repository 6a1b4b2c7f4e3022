#!/usr/bin/env bash
# Every ending from outside, in the real engine, each on an X server of its
# own: the signals a terminal or a session manager sends (SIGINT, SIGTERM,
# SIGHUP), the window's close request (what a close button sends), the window
# destroyed under the engine, and the X server gone. The viewer and the editor
# with an unsaved edit (a new sector) alike. For each: the exit status, the
# message, no crash; the editor leaves its edit in test.txt (the close
# request, which ends it as Escape does) or in a rescue file that loads again
# and holds the edit, and never writes the rescue over test.txt.
set -u
. "$(dirname "$0")/../support/session.sh"
. "$(dirname "$0")/../support/window.sh"
. "$(dirname "$0")/../support/pointer.sh"
. "$(dirname "$0")/../support/ownx.sh"
xwindow=${OSTREL_XWINDOW:?}

# The outside event of a case, sent to the engine (pid) or its window (wid).
act() {
  case $1 in
    SIGINT | SIGTERM | SIGHUP) kill -s "$1" "$pid" ;;
    close) "$xwindow" close "$wid" || fail "no close request could be sent" ;;
    destroy) "$xwindow" destroy "$wid" ;;
    killx) stopx ;;
  esac
}

# waitended: the engine's exit status in status, within 10 s.
waitended() {
  waitfor 100 engineended || fail "$1: the engine still runs 10 s after the $2"
  wait "$pid"
  status=$?
  pid=""
}

nocrash() {
  local what
  for what in "Shutting down Allegro" "double free" "Segmentation" "core dumped" "Aborted" \
    "terminate called" "AddressSanitizer" "runtime error"; do
    grep -q "$what" out.txt && fail "$1: a crash report ($what): $(cat out.txt)"
  done
  [ -e core ] && fail "$1: a core file"
  return 0
}

# One case: PROGRAM (viewer|editor) EVENT STATUS MESSAGE [FILE]: the status
# and the message the run ends with; for the editor, FILE is where its edit
# must be (test.txt or test.rescue.txt).
run() {
  local program=$1 event=$2 want=$3 message=$4 file=${5:-}
  local case="$program, $event"
  rm -rf "$work/run"
  mkdir "$work/run"
  cd "$work/run" || fail "no run folder"
  if [ "$program" = viewer ]; then
    cp "$data/world.txt" "$data/ostrel.cfg" "$data"/*.oas . || fail "no demo world in $data"
    cp "$assets/world.alm" . || fail "no world.alm in $assets"
  else
    cp "$data/world.txt" "$data"/*.oas . || fail "no demo world in $data"
    cp "$data/editor.cfg" ostrel.cfg || fail "no editor configuration"
  fi
  copyassets
  startx
  startengine
  if [ "$program" = editor ]; then
    home
    press 1 135 290  # NEW SECTOR: a seventh sector, not saved
  fi
  act "$event"
  waitended "$case" "$event"
  stopx
  [ "$status" -eq "$want" ] || fail "$case: exit status $status, not $want: $(cat out.txt)"
  grep -qF -- "$message" out.txt || fail "$case: no \"$message\" in: $(cat out.txt)"
  nocrash "$case"
  [ "$program" = editor ] || { echo "ok: $case: status $status"; return 0; }
  local other=test.rescue.txt
  [ "$file" = test.rescue.txt ] && other=test.txt
  [ -e "$other" ] && fail "$case: $other written too: $(cat out.txt)"
  [ -f "$file" ] || fail "$case: no $file: $(ls)"
  local summary
  summary=$("$tool" check "$file") || fail "$case: $file does not load: $summary"
  echo "$summary" | grep -qx "sectors 7" || fail "$case: $file does not hold the new sector: $summary"
  echo "ok: $case: status $status, the edit in $file"
}

rescued="; the edits were written to test.rescue.txt"
run viewer SIGINT 130 "Ended by SIGINT"
run viewer SIGTERM 143 "Ended by SIGTERM"
run viewer SIGHUP 129 "Ended by SIGHUP"
run viewer close 0 "All done!!!"
run viewer destroy 1 "The display was lost: the window was destroyed"
run viewer killx 1 "The display was lost: the X connection closed"
run editor SIGINT 130 "Ended by SIGINT$rescued" test.rescue.txt
run editor SIGTERM 143 "Ended by SIGTERM$rescued" test.rescue.txt
run editor SIGHUP 129 "Ended by SIGHUP$rescued" test.rescue.txt
run editor close 0 "Editor completed succesfully" test.txt
run editor destroy 1 "The display was lost: the window was destroyed$rescued" test.rescue.txt
run editor killx 1 "The display was lost: the X connection closed$rescued" test.rescue.txt

# The terminal is left as it was: the engine on a terminal of its own (script),
# its settings read before the run and after Ctrl+C's signal.
if command -v script >/dev/null; then
  rm -rf "$work/tty" && mkdir "$work/tty" && cd "$work/tty" || fail "no tty folder"
  cp "$data/world.txt" "$data/ostrel.cfg" "$data"/*.oas "$assets/world.alm" . || fail "no demo world"
  copyassets
  cat > run.sh <<'RUN'
stty -g > before.txt
"$1" > out.txt 2>&1 &
engine=$!
sleep 3
kill -INT "$engine"
wait "$engine"
echo "status $?" >> out.txt
stty -g > after.txt
RUN
  startx
  script -qc "bash run.sh $bin" /dev/null > /dev/null 2>&1 < /dev/null
  stopx
  grep -qx "status 130" out.txt || fail "on a terminal: $(cat out.txt)"
  [ -s before.txt ] && cmp -s before.txt after.txt || fail "the terminal's settings changed: $(cat before.txt) / $(cat after.txt)"
  echo "ok: on a terminal, Ctrl+C's signal left the terminal as it was"
fi
