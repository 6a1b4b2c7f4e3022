#!/usr/bin/env bash
# Saving in the real editor where saving fails: test.txt turned into a
# folder, a full disk (a small tmpfs), a folder the user may not write (the
# engine run as another user: root writes anywhere). Each time an edit (a new
# sector) is made and Ctrl+S pressed: the notice line shows, the editor runs
# on, test.txt and test.txt.bak stay whole; once the fault is gone a later
# Ctrl+S succeeds. In the folder that takes nothing, Escape twice leaves with
# the edits in the user's state folder.
set -u
. "$(dirname "$0")/../support/session.sh"
. "$(dirname "$0")/../support/window.sh"
. "$(dirname "$0")/../support/pointer.sh"
. "$(dirname "$0")/../support/ownx.sh"

key() { xdotool keydown "$@"; sleep 0.3; xdotool keyup "$@"; sleep 0.3; }

# noticeshown: the notice line (rows 400 to 408 of the window, black but for
# a notice) holds a lit pixel.
noticeshown() {
  import -window "$wid" -crop 640x9+0+400 +repage -depth 8 gray:"$work/notice.raw" 2>/dev/null || return 1
  [ -n "$(tr -d '\000' < "$work/notice.raw" | head -c1)" ]
}

# failedsave WHAT: Ctrl+S that must fail: the notice shows, the engine runs
# on, test.txt and test.txt.bak are as they were.
failedsave() {
  key ctrl+s
  waitfor 20 noticeshown || fail "$1: Ctrl+S showed no notice"
  kill -0 "$pid" 2>/dev/null || fail "$1: the editor ended: $(cat out.txt)"
  if [ -e before.txt ]; then cmp -s test.txt before.txt || fail "$1: test.txt changed"; fi
  if [ -e before.bak ]; then cmp -s test.txt.bak before.bak || fail "$1: test.txt.bak changed"; fi
  return 0
}

# goodsave WHAT: Ctrl+S that must work: test.txt holds the new sector.
goodsave() {
  key ctrl+s
  waitfor 30 sevensectors || fail "$1: the later Ctrl+S wrote no test.txt with the new sector"
}
sevensectors() { "$tool" check test.txt 2>/dev/null | grep -qx "sectors 7"; }

startedit() {
  startx
  startengine
  home
  press 1 135 290  # NEW SECTOR
}

leave() {
  endwithkey Escape 0.3
  [ "$status" -eq 0 ] || fail "$1: Escape ended with $status: $(cat out.txt)"
  nocrash "$1"
  stopx
}

nocrash() {
  local what
  for what in "double free" "Segmentation" "core dumped" "Aborted" "terminate called"; do
    grep -q "$what" out.txt && fail "$1: a crash report ($what): $(cat out.txt)"
  done
  return 0
}

# 1. test.txt turned into a folder.
editorfolder demo
mkdir test.txt
startedit
failedsave "test.txt a folder"
[ -d test.txt ] || fail "the folder test.txt was replaced"
rmdir test.txt
goodsave "test.txt a folder"
leave "test.txt a folder"
echo "ok: test.txt a folder: the editor went on, a later save worked"

# 2. A full disk.
if mkdir -p "$work/small" && mount -t tmpfs -o size=1m tmpfs "$work/small" 2>/dev/null; then
  trap 'stopx; umount "$work/small" 2>/dev/null; cleanup' EXIT
  cd "$work/small" || fail "no small folder"
  cp "$data/world.txt" "$data"/*.oas . && cp "$data/editor.cfg" ostrel.cfg || fail "no demo"
  printf 'the saved world\n' > test.txt
  printf 'the backup before\n' > test.txt.bak
  cp test.txt before.txt
  cp test.txt.bak before.bak
  startx
  # The configuration names the world: the editor writes test.txt, as a plain run does.
  "$bin" --editor --assets "$assets" > "$work/out.txt" 2>&1 < /dev/null &
  pid=$!
  wid=$(timeout 20 xdotool search --sync --onlyvisible --class . | head -1)
  [ -n "$wid" ] || fail "no window on the small disk: $(cat "$work/out.txt")"
  sleep 1
  focuswindow "$wid"
  home
  press 1 135 290
  dd if=/dev/zero of=filler bs=4k 2>/dev/null
  failedsave "a full disk"
  rm -f filler
  goodsave "a full disk"
  cmp -s test.txt.bak before.txt || fail "a full disk: the backup is not the world saved before"
  cp "$work/out.txt" out.txt
  endwithkey Escape 0.3
  [ "$status" -eq 0 ] || fail "a full disk: Escape ended with $status"
  stopx
  cd "$work" && umount "$work/small"
  echo "ok: a full disk: test.txt and test.txt.bak whole, the editor went on, a later save worked"
else
  echo "note: no tmpfs could be mounted here; the full disk is left to the unit tests' seam"
fi

# 3. A folder the user may not write, the engine run as nobody.
user=nobody
if command -v setpriv >/dev/null && [ "$(id -u)" -eq 0 ] && id "$user" >/dev/null 2>&1; then
  mkdir "$work/locked" "$work/state"
  chmod 755 "$work"
  cd "$work/locked" || fail "no locked folder"
  editorfolder_into() {
    cp "$data/world.txt" "$data"/*.oas . && cp "$data/editor.cfg" ostrel.cfg && copyassets
  }
  editorfolder_into || fail "no demo"
  printf 'the saved world\n' > test.txt
  cp test.txt before.txt
  chown "$user" "$work/state"
  chmod 555 "$work/locked"
  startx
  XDG_STATE_HOME="$work/state" setpriv --reuid="$user" --regid=nogroup --clear-groups \
    "$bin" > "$work/out.txt" 2>&1 < /dev/null &
  pid=$!
  wid=$(timeout 20 xdotool search --sync --onlyvisible --class . | head -1)
  [ -n "$wid" ] || fail "no window for $user: $(cat "$work/out.txt")"
  sleep 1
  focuswindow "$wid"
  home
  press 1 135 290
  failedsave "a folder that takes nothing"
  key Escape
  kill -0 "$pid" 2>/dev/null || fail "a failed Escape ended the editor: $(cat "$work/out.txt")"
  cmp -s test.txt before.txt || fail "the failed Escape changed test.txt"
  key Escape
  waitfor 50 engineended || fail "a second Escape did not leave"
  wait "$pid"
  status=$?
  pid=""
  stopx
  cd "$work" || fail "no scratch folder"
  [ "$status" -eq 1 ] || fail "leaving without test.txt ended with $status, not 1: $(cat out.txt)"
  grep -qF "Permission denied; the edits were written to $work/state/ostrel/test.rescue.txt" out.txt ||
    fail "no rescue in the state folder named: $(cat out.txt)"
  summary=$("$tool" check "$work/state/ostrel/test.rescue.txt") || fail "the rescue does not load: $summary"
  echo "$summary" | grep -qx "sectors 7" || fail "the rescue lacks the new sector: $summary"
  chmod 755 "$work/locked"
  echo "ok: a folder that takes nothing: the editor went on; Escape twice left the edits in the state folder"
else
  echo "note: not root or no setpriv: the folder that takes nothing is left to the unit tests"
fi
