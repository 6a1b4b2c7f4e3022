#!/usr/bin/env bash
# What the window tells the desktop: its class "ostrel" (instance and class),
# its title the world's name, _NET_WM_PID the engine's own process and
# WM_CLIENT_MACHINE this host, in the viewer and in the editor.
set -u
. "$(dirname "$0")/../support/session.sh"
. "$(dirname "$0")/../support/window.sh"
command -v xprop > /dev/null || { echo "no xprop here"; exit 77; }

cd "$work"
copyassets
cp "$data/world.txt" "$data"/*.oas . || fail "no demo world in $data"
name=$(sed -n 's/^world "\(.*\)"$/\1/p' world.txt | head -1)
[ -n "$name" ] || fail "the demo world has no name"

# identity KIND: the window of the running engine (pid, wid) checked.
identity() {
  local props
  props=$(xprop -id "$wid" WM_CLASS WM_NAME _NET_WM_PID WM_CLIENT_MACHINE)
  grep -qx 'WM_CLASS(STRING) = "ostrel", "ostrel"' <<< "$props" || fail "$1: class: $props"
  grep -qx "WM_NAME(STRING) = \"$2\"" <<< "$props" || fail "$1: title, not \"$2\": $props"
  grep -qx "_NET_WM_PID(CARDINAL) = $pid" <<< "$props" || fail "$1: pid, not $pid: $props"
  grep -qx "WM_CLIENT_MACHINE(STRING) = \"$(hostname)\"" <<< "$props" || fail "$1: machine: $props"
}

printf 'disclamer = 0\nworld = world.txt\n' > ostrel.cfg
startengine
identity viewer "$name"
endwithkey Escape 0.3

# The editor on a world without a world block: the default world "world".
printf 'disclamer = 0\nblankwld = 1\neditor = 1\nwidth = 640\nheight = 480\n' > ostrel.cfg
startengine
identity editor world
kill "$pid"; wait "$pid" 2>/dev/null; pid=""
echo "window_identity: ok"
