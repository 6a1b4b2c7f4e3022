#!/usr/bin/env bash
# ostrel-tool render: pictures of a fixture world as PNG and PCX, and the
# engine's own message when a world or the assets are missing.
set -u
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "render_tool: $*" >&2; exit 1; }
world="$OSTREL_FIXTURES/render/portal.txt"

"$OSTREL_TOOL" render "$world" --camera 0,0,-1500,0,0 --size 320x240 -o "$work/a.png" \
  --assets "$OSTREL_ASSETS" || fail "render to PNG failed"
[ "$(identify -format '%wx%h' "$work/a.png")" = "320x240" ] || fail "PNG is not 320x240"

(cd "$OSTREL_ASSETS" && "$OSTREL_TOOL" render "$world" --camera 0,0,-1500,0,0 --size 640x480 \
  -o "$work/b.pcx") || fail "render to PCX from the assets folder failed"
[ "$(identify -format '%wx%h' "$work/b.pcx")" = "640x480" ] || fail "PCX is not 640x480"

# The same frame twice is the same picture.
"$OSTREL_TOOL" render "$world" --camera 0,0,-1500,0,0 --size 640x480 -o "$work/c.pcx" \
  --assets "$OSTREL_ASSETS" || fail "second render failed"
cmp -s "$work/b.pcx" "$work/c.pcx" || fail "two renders of one frame differ"

out="$("$OSTREL_TOOL" render "$work/none.txt" --camera 0,0,0,0,0 --size 320x240 \
  -o "$work/d.png" --assets "$OSTREL_ASSETS")"
rc=$?
[ $rc -eq 1 ] || fail "missing world: exit $rc, not 1"
expect="Could not find world files $work/none.txt --Check name and try again"
[ "$(printf '%s' "$out" | head -1)" = "$expect" ] || fail "missing world said: $out"
printf '%s' "$out" | grep -q 'STATUS REPORT' || fail "missing world: no STATUS REPORT"

out="$(cd "$work" && "$OSTREL_TOOL" render "$world" --camera 0,0,0,0,0 --size 320x240 -o d.png)"
[ $? -eq 1 ] || fail "missing tables: exit is not 1"
[ "$(printf '%s' "$out" | head -1)" = "Cannot load color table...BUMMER!!!" ] ||
  fail "missing tables said: $out"
# After the engine's report, one line saying where the assets were looked for:
# the current folder first, then the installed data's folders.
here="$(cd "$work" && pwd -P)"
last="$(printf '%s\n' "$out" | tail -1)"
[[ $last == "ostrel-tool: looked for the textures and tables in $here, "*"; run in the assets folder or give it with --assets DIR" ]] ||
  fail "missing tables: no line naming the folders and --assets: $out"
[[ $last == *"/share/ostrel"* ]] || fail "missing tables: the installed folders not named: $last"
[ "$(printf '%s\n' "$out" | grep -c 'looked for')" = 1 ] || fail "missing tables: where-line not once: $out"
# bench the same, before it prints any of its headers.
bench="$(cd "$work" && "$OSTREL_TOOL" bench "$world" --frames 2)"
[ $? -eq 1 ] || fail "bench without tables: exit is not 1"
[ "$bench" = "$out" ] || fail "bench without tables said, unlike render: $bench"

"$OSTREL_TOOL" render "$world" --camera 0,0 --size 320x240 -o "$work/e.png" 2>/dev/null
[ $? -eq 2 ] || fail "a short --camera is not a usage error"
echo "render_tool: ok"
