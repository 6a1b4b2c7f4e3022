#!/usr/bin/env bash
# The run folders of run-demo.sh and run-editor.sh: a file the user edited
# there stays; a newer data/ file replaces it, says so and keeps the old one;
# the editor's --blank line comes and goes without touching the rest.
set -u
. "$(dirname "$0")/../../scripts/stage.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "run_folders: $*" >&2; exit 1; }
mkdir "$work/data" "$work/run"
printf 'width = 320\n' > "$work/data/ostrel.cfg"
printf 'world "w" {}\n' > "$work/data/world.txt"
touch -d '2020-01-01 10:00' "$work/data/ostrel.cfg" "$work/data/world.txt"

# Missing: copied, quietly.
out="$(stagefiles "$work/run" "$work/data/ostrel.cfg" "$work/data/world.txt" "$work/data/none.oas")"
[ -z "$out" ] || fail "a first copy said: $out"
cmp -s "$work/data/ostrel.cfg" "$work/run/ostrel.cfg" || fail "ostrel.cfg not copied"
cmp -s "$work/data/world.txt" "$work/run/world.txt" || fail "world.txt not copied"
[ -e "$work/run/none.oas" ] && fail "a missing source made a file"

# Edited in the run folder (so newer than data/): kept on the next runs.
printf 'width = 320\nworld = test.txt\n' > "$work/run/ostrel.cfg"
for _ in 1 2; do
  out="$(stagefiles "$work/run" "$work/data/ostrel.cfg")"
  [ -z "$out" ] || fail "keeping an edit said: $out"
  [ "$(cat "$work/run/ostrel.cfg")" = "$(printf 'width = 320\nworld = test.txt')" ] ||
    fail "the user's edit was overwritten"
done

# data/ changed after the edit: replaced, named, the edit kept beside it.
printf 'width = 640\n' > "$work/data/ostrel.cfg"
touch -d '2030-01-01 10:00' "$work/data/ostrel.cfg"
out="$(stagefiles "$work/run" "$work/data/ostrel.cfg")"
[ "$(cat "$work/run/ostrel.cfg")" = "width = 640" ] || fail "a newer data/ file did not replace"
[ "$(cat "$work/run/ostrel.cfg.old")" = "$(printf 'width = 320\nworld = test.txt')" ] ||
  fail "the replaced file was not kept as .old"
case "$out" in
  *"$work/data/ostrel.cfg is newer than $work/run/ostrel.cfg, which it replaced"*) ;;
  *) fail "replacing said: $out" ;;
esac
[ "$(printf '%s\n' "$out" | wc -l)" = 1 ] || fail "replacing said more than one line: $out"

# data/ touched but the same: copied without a word.
touch -d '2031-01-01 10:00' "$work/data/world.txt"
out="$(stagefiles "$work/run" "$work/data/world.txt")"
[ -z "$out" ] || fail "an unchanged newer file said: $out"
[ -e "$work/run/world.txt.old" ] && fail "an unchanged file left an .old"

# --blank: one marked line at the end, added once, taken away without --blank.
cfg="$work/run/editor.cfg"
printf 'editor = 1\nwidth = 640' > "$cfg"
setblank "$cfg" 1
setblank "$cfg" 1
[ "$(grep -c '^blankwld = 1$' "$cfg")" = 1 ] || fail "--blank twice: $(cat "$cfg")"
[ "$(sed -n 2p "$cfg")" = "width = 640" ] || fail "--blank joined the last line: $(cat "$cfg")"
[ "$(tail -1 "$cfg")" = "blankwld = 1" ] || fail "--blank is not the last line: $(cat "$cfg")"
printf 'height = 480\n' >> "$cfg"
setblank "$cfg" 0
[ "$(cat "$cfg")" = "$(printf 'editor = 1\nwidth = 640\nheight = 480')" ] ||
  fail "without --blank: $(cat "$cfg")"
echo "run_folders: ok"
