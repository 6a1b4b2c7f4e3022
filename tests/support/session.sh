# The common start of the end-to-end tests that run the real engine (sourced):
# the binaries and folders the build passes in, a scratch folder removed at the
# end together with the engine if it still runs (the test keeps its process id
# in pid), fail(), and copyassets, which puts the generated pictures and colour
# tables the engine reads into the current folder.
bin=${OSTREL_BIN:?}
tool=${OSTREL_TOOL:?}
assets=${OSTREL_ASSETS:?}
data=${OSTREL_DATA:?}
work=$(mktemp -d)
pid=""
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

copyassets() {
  local f
  for f in textest3.pcx warn.pcx mouse.pcx shade.dat mix.dat rgb.dat; do
    cp "$assets/$f" . || fail "asset $f missing from $assets"
  done
}

# editorfolder demo|blank [LINE ...]: the scratch folder made the editor's run
# folder (its configuration, with each LINE added, and the assets), on the
# demo world and its scripts or on a blank world.
editorfolder() {
  local start=$1 line
  shift
  cd "$work" || fail "no scratch folder"
  if [ "$start" = demo ]; then
    cp "$data/world.txt" "$data"/*.oas . || fail "no demo world or scripts in $data"
  fi
  cp "$data/editor.cfg" ostrel.cfg || fail "no editor configuration in $data"
  [ "$start" = blank ] && printf 'blankwld = 1\n' >> ostrel.cfg
  for line in "$@"; do printf '%s\n' "$line" >> ostrel.cfg; done
  copyassets
}
