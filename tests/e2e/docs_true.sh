#!/usr/bin/env bash
# The docs say what the programs do: every picture of docs/images that
# ostrel-tool draws is what its command draws now (scripts/docs-images.sh
# --check), the shipped worlds pass their own check --lint, and the world
# language guide's round trip through write compares equal as it says.
set -u
tool=${OSTREL_TOOL:?}
top=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }

"$top/scripts/docs-images.sh" --check "$tool" || fail "a picture in docs/images is not what its command draws"

# The tutorial's world, with the script it copies beside it.
mkdir "$work/first" && cp "$top/docs/first-world/first.txt" "$top/data/bob.oas" "$work/first/"
for world in "$top"/data/*.txt "$work/first/first.txt"; do
  out=$("$tool" check --lint "$world") && echo "ok   check --lint $(basename "$world")" \
    || fail "check --lint $world: $out"
done

cd "$work" || exit 1
for world in "$top/data/world.txt" "$top/docs/first-world/first.txt"; do
  "$tool" write "$world" copy.txt > /dev/null || { fail "write $world"; continue; }
  differ=$(diff <("$tool" dump --texsize 80 "$world" | grep -v '^ *corner') \
                <("$tool" dump --texsize 80 copy.txt | grep -v '^ *corner'))
  [ -z "$differ" ] && [ -n "$("$tool" dump --texsize 80 copy.txt)" ] \
    && echo "ok   round trip of $(basename "$world")" || fail "round trip of $world: $differ"
done
[ $failures -eq 0 ] || { echo "$failures check(s) failed"; exit 1; }
