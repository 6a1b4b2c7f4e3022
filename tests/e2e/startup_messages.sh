#!/usr/bin/env bash
# The real engine, run in a folder of its own, ends with exactly the message its
# configuration calls for and with its exit status: 0 at a normal ending, 1
# after an error; a wrong command line is status 2 with a message on standard
# error and nothing on standard output.
set -u
bin=${OSTREL_BIN:?}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
failures=0

banner=$'\n\n                              STATUS REPORT\n'

# expect NAME CONFIG-CONTENT|- EXPECTED-OUTPUT STATUS [ARGUMENT...]
expect() {
  local name=$1 config=$2 expected=$3 status=$4
  shift 4
  rm -f ostrel.cfg
  [ "$config" != "-" ] && printf '%s' "$config" > ostrel.cfg
  local actual
  actual=$(timeout 30 "$bin" "$@" < /dev/null 2> err.txt; echo "rc=$?")
  expected="${expected}rc=$status"
  if [ "$actual" != "$expected" ]; then
    echo "FAIL $name"
    echo "--- expected"; printf '%s\n' "$expected" | od -c | head -20
    echo "--- actual";   printf '%s\n' "$actual" | od -c | head -20
    failures=$((failures + 1))
  else
    echo "ok   $name"
  fi
}

# A run with no configuration says how to start, naming the installed demo
# when there is one.
installed=$("$bin" --help | sed -n 's/^Installed data: //p')
example=" (a world file)"
[ -f "$installed/world.txt" ] && example=", such as the installed demo: ostrel $installed/world.txt"
start="No ostrel.cfg in $(pwd -P): start with ostrel WORLD${example}; ostrel --help for the options"$'\n'
expect "missing configuration" - "Could not find the configuration file!!!${banner}${start}" 1
expect "word with no key" $'width=640\n' $'(CONFIG) Unknown Command : \'width=640\'\nAborting due to error\nostrel.cfg:1: in the configuration\n' 1
expect "negative number" $'\nwidth = -1\n' $'Error when loading cfg file!!!\n-1 is not a number\nAborting due to error\nostrel.cfg:2: in the configuration\n' 1
expect "refused mode" $'disclamer = 0\nwidth = 0\nheight = 200\n' \
  "Unable to select a 0x200 8 bit screen mode"$'\n\n<press a key>\n'"${banner}" 1
expect "a missing --config" - "Could not find the configuration file!!!${banner}The configuration nothere.cfg (from --config) does not exist"$'\n' 1 --config nothere.cfg
expect "a --set the configuration's width gives way to" $'disclamer = 0\nwidth = 0\n' \
  "Unable to select a 0x7 8 bit screen mode"$'\n\n<press a key>\n'"${banner}" 1 --set height=7

# expect_usage NAME MESSAGE ARGUMENT...
expect_usage() {
  local name=$1 message=$2
  shift 2
  timeout 30 "$bin" "$@" < /dev/null > out.txt 2> err.txt
  local status=$?
  if [ $status -eq 2 ] && [ ! -s out.txt ] && [ "$(head -1 err.txt)" = "ostrel: $message" ] &&
     grep -q -- "--help" err.txt; then
    echo "ok   $name"
  else
    echo "FAIL $name: status $status, out '$(cat out.txt)', err '$(cat err.txt)'"
    failures=$((failures + 1))
  fi
}
expect_usage "an unknown option" "unknown option '--fast'" --fast
expect_usage "a --set of no key" "--set speed=3: no configuration key is called 'speed'" --set speed=3
expect_usage "two worlds" "one world at a time: 'a.txt' and 'b.txt'" a.txt b.txt

out=$(timeout 30 "$bin" --help); status=$?
for option in WORLD --config --assets --editor --set --help --version "Exit status"; do
  [[ $out == *"$option"* ]] || { echo "FAIL --help does not list $option"; failures=$((failures + 1)); }
done
[ $status -eq 0 ] && [[ $out == "usage: ostrel "* ]] && echo "ok   --help" ||
  { echo "FAIL --help: status $status"; failures=$((failures + 1)); }
out=$(timeout 30 "$bin" --version); status=$?
[ $status -eq 0 ] && [[ $out =~ ^ostrel\ [0-9]+\.[0-9]+\.[0-9]+$ ]] && echo "ok   --version" ||
  { echo "FAIL --version: status $status, '$out'"; failures=$((failures + 1)); }

[ $failures -eq 0 ] || { echo "$failures case(s) failed"; exit 1; }
