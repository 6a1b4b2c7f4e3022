#!/usr/bin/env bash
# The demo walk (viewer_walk.sh) once more with the engine under valgrind's
# memcheck: no invalid read or write, no use of an undefined value, and when the
# run has ended with its status exit nothing our code allocated is still held
# (every world record, script, table and buffer freed by the shutdown). What the
# graphics library and the X client libraries keep until exit is theirs.
# Skipped where valgrind is missing and in the sanitizer tree (the two do not
# run together).
set -u
bin=${OSTREL_BIN:?}
here=$(cd "$(dirname "$0")" && pwd)
command -v valgrind > /dev/null || { echo "SKIP: valgrind is not installed"; exit 77; }
if nm "$bin" 2> /dev/null | grep -q __asan_init; then
  echo "SKIP: the engine is built with AddressSanitizer; memcheck runs in the Release tree"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

log=$work/memcheck.log
cat > "$work/engine" << EOF
#!/usr/bin/env bash
exec valgrind --tool=memcheck --log-file="$log" --leak-check=full --show-leak-kinds=all \
  --num-callers=30 "$bin" "\$@"
EOF
chmod +x "$work/engine"

OSTREL_BIN=$work/engine bash "$here/viewer_walk.sh" || fail "the walk under memcheck failed"
[ -s "$log" ] || fail "memcheck wrote no log"
grep -q "ERROR SUMMARY: 0 errors" "$log" || {
  grep -m1 -A30 -E "Invalid|uninitialised|Mismatched|Source and destination" "$log"
  fail "memcheck found errors ($(grep -o 'ERROR SUMMARY: [0-9]* errors' "$log"))"
}

# Each block still held at exit, by the first frame of its allocation stack
# inside the engine: only the platform layer's start (the graphics library's
# own allocations) may hold memory.
held=$(awk -v engine="$bin" '
  /blocks are (still reachable|definitely lost|indirectly lost|possibly lost)/ { inblock = 1; first = ""; next }
  inblock && /^==[0-9]+== *$/ { if (first != "") print first; inblock = 0; next }
  inblock && first == "" && index($0, "(in " engine ")") {
    sub(/^==[0-9]+== +(at|by) 0x[0-9A-F]+: /, ""); sub(/ \(in .*\)$/, ""); first = $0
  }
' "$log" | sort | uniq -c)
ours=$(grep -v -E ' platform::init\(' <<< "$held" | grep -v '^$')
[ -z "$ours" ] || fail "blocks still held at exit, by where they were allocated:
$ours"
echo "ok   memcheck: no errors; at exit only the graphics library holds memory ($(grep -o 'still reachable: [0-9,]* bytes in [0-9,]* blocks' "$log"))"
