#!/usr/bin/env bash
# The real engine, run in a folder of its own, ends with exactly the message its
# configuration calls for, and always with exit code 0.
set -u
bin=${OSTREL_BIN:?}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
failures=0

banner=$'\n\n                              STATUS REPORT\n'

# expect NAME CONFIG-CONTENT|- EXPECTED-OUTPUT
expect() {
  local name=$1 config=$2 expected=$3
  rm -f ostrel.cfg
  [ "$config" != "-" ] && printf '%s' "$config" > ostrel.cfg
  local actual status
  actual=$(timeout 30 "$bin" < /dev/null; echo "rc=$?")
  expected="${expected}rc=0"
  if [ "$actual" != "$expected" ]; then
    echo "FAIL $name"
    echo "--- expected"; printf '%s\n' "$expected" | od -c | head -20
    echo "--- actual";   printf '%s\n' "$actual" | od -c | head -20
    failures=$((failures + 1))
  else
    echo "ok   $name"
  fi
}

expect "missing configuration" - "Could not find the configuration file!!!${banner}"
expect "word with no key" $'width=640\n' $'(CONFIG) Unknown Command : \'width=640\'\nAborting due to error'
expect "negative number" $'width = -1\n' $'Error when loading cfg file!!!\n-1 is not a number\nAborting due to error'
expect "refused mode" $'disclamer = 0\nwidth = 0\nheight = 200\n' \
  "Unable to select a 0x200 8 bit screen mode"$'\n\n<press a key>\n'"${banner}"

[ $failures -eq 0 ] || { echo "$failures case(s) failed"; exit 1; }
