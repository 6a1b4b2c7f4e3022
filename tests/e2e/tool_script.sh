#!/usr/bin/env bash
# ostrel-tool script lists a script's byte code and runs it frame by frame
# against a stand-in placement at the origin; a script that does not compile or
# faults while running ends with the engine's own message and exit 1.
set -u
tool=${OSTREL_TOOL:?}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
failures=0
banner=$'\n\n                              STATUS REPORT\n'

fail() { echo "FAIL $1"; failures=$((failures + 1)); }

# expect NAME EXPECTED-OUTPUT-WITH-STATUS COMMAND...
expect() {
  local name=$1 expected=$2
  shift 2
  local actual
  actual=$("$@" < /dev/null 2>&1; echo "rc=$?")
  if [ "$actual" != "$expected" ]; then
    fail "$name"
    echo "--- expected"; printf '%s\n' "$expected"
    echo "--- actual";   printf '%s\n' "$actual"
  else
    echo "ok   $name"
  fi
}

printf '%s\n' 'variable counter' ':top' 'inc counter' 'cmp counter, 100' 'jle :wait' \
  'mov counter, 0' ':wait' 'push 0' 'push 8' 'push 0' 'call sincrot' 'return' 'jmp :top' > example.oas
listing='31 bytes of code; variables: counter
:top
     0  inc counter
     2  cmp counter, 100
     6  jle 13 (:wait)
     9  mov counter, 0
:wait
    13  push 0
    17  push 8
    21  push 0
    25  call sincrot
    27  return
    28  jmp 0 (:top)'
expect "listing" "${listing}"$'\nrc=0' "$tool" script example.oas
expect "frames: one loop body each" \
  "${listing}"$'\nframe 1: pos 0 0 0 angles 0 8 0\nframe 2: pos 0 0 0 angles 0 16 0\nframe 3: pos 0 0 0 angles 0 24 0\nrc=0' \
  "$tool" script example.oas --frames 3
expect "trace" "${listing}"$'\nrun 1\n       0  inc counter\n       2  cmp counter, 100\n       6  jle 13 (:wait)\n      13  push 0\n      17  push 8\n      21  push 0\n      25  call sincrot\n      27  return\nframe 1: pos 0 0 0 angles 0 8 0\nrc=0' \
  "$tool" script example.oas --frames 1 --trace

printf '%s\n' ':wait' 'vcmp activated, 1' 'je :go' 'return' 'jmp :wait' ':go' \
  'push 10' 'push 20' 'push 30' 'call sincpos' 'return' 'jmp :wait' > touch.oas
expect "a touch in frame 2 moves the placement once" \
  "$("$tool" script touch.oas)"$'\nframe 1: pos 0 0 0 angles 0 0 0\nframe 2: pos 10 20 30 angles 0 0 0\nframe 3: pos 10 20 30 angles 0 0 0\nrc=0' \
  "$tool" script touch.oas --frames 3 --touch 2

expect "missing file" "Could not find an oas file, get the file${banner}rc=1" "$tool" script none.oas
printf 'spin\n' > bad.oas
expect "syntax error" $'Unknown Command : \'spin\'\nbad.oas:1: in script "script"\nAborting due to error\nrc=1' \
  "$tool" script bad.oas
printf 'variable a\n\npush 0-8\n' > value.oas
expect "a push of no value" \
  $'value.oas:3: \'0-8\' is neither a number (digits only) nor a declared variable\nvalue.oas:3: in script "script"\nAborting due to error\nrc=1' \
  "$tool" script value.oas
printf 'return\n' > short.oas
expect "a run past the end of the code" \
  $'1 bytes of code; variables: none\n     0  return\nframe 1: pos 0 0 0 angles 0 0 0\nScript \'script\' of \'object\' ran out of its 1 bytes of code at position 1\nAborting due to error\nrc=1' \
  "$tool" script short.oas --frames 2
usage='usage: ostrel-tool script FILE [--frames N] [--trace] [--touch F,F,...]'
expect "no file" "${usage}"$'\nrc=2' "$tool" script
expect "a bad frame count" "${usage}"$'\nrc=2' "$tool" script example.oas --frames x
expect "a bad touch frame" "${usage}"$'\nrc=2' "$tool" script example.oas --touch 0

[ $failures -eq 0 ] || { echo "$failures case(s) failed"; exit 1; }
