#!/usr/bin/env bash
# ostrel-tool help and --help print the list of commands with every option and
# exit 0; no command or an unknown one prints the same list as an error and
# exits 2. Every command and option of the tool guide's table is in the list.
set -u
tool=${OSTREL_TOOL:?}
guide=${OSTREL_FIXTURES:?}/../../docs/tool.md
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }
ok() { echo "ok   $*"; }

for word in help --help; do
  out=$("$tool" $word 2> err.txt); status=$?
  [ $status -eq 0 ] && ok "$word exits 0" || fail "$word exits $status"
  [ -s err.txt ] && fail "$word writes to standard error" || ok "$word writes only to standard output"
  printf '%s\n' "$out" | head -1 | grep -q '^usage: ostrel-tool COMMAND' \
    && ok "$word starts with the usage line" || fail "$word: $(printf '%s\n' "$out" | head -1)"
done
help=$("$tool" help)

# The guide's command table: | `COMMAND ARGS...` | what it does |
table=$(awk '/^\| Command \|/ { on = 1; next } on && !/^\|/ { exit } on' "$guide" \
  | sed -n 's/^| `\([a-z]* [^`]*\)` |.*/\1/p')
[ -n "$table" ] || fail "no command table in $guide"
while read -r command rest; do
  printf '%s\n' "$help" | grep -q "^  $command " && ok "help lists $command" || fail "help lacks $command"
  for option in $(printf '%s\n' "$rest" | grep -o -- '--[a-z]*' | sort -u); do
    printf '%s\n' "$help" | grep "^  $command " -A3 | grep -q -- "$option" \
      && ok "help lists $command $option" || fail "help lacks $command $option"
  done
done <<< "$table"
printf '%s\n' "$help" | grep -q "positive pitch looks up" && ok "help says which pitch looks up" \
  || fail "help does not say which pitch sign looks up"

for args in "" "nosuchcommand"; do
  # shellcheck disable=SC2086
  "$tool" $args > out.txt 2> err.txt; status=$?
  [ $status -eq 2 ] && ok "'$args' exits 2" || fail "'$args' exits $status"
  grep -q '^usage: ostrel-tool COMMAND' err.txt && ok "'$args' prints the list as an error" \
    || fail "'$args' printed no list to standard error"
  [ -s out.txt ] && fail "'$args' wrote to standard output" || true
done

[ $failures -eq 0 ] || { echo "$failures case(s) failed"; exit 1; }
