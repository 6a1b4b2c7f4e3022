# Filling the folders the demo and the editor run in (sourced by run-demo.sh
# and run-editor.sh). The files a user may edit there (the configuration, the
# worlds, the object scripts) are copied only when they are missing or when
# the copy in data/ is newer than the one there, so an edit made in the run
# folder stays; a newer data/ file that replaces one is named. The generated
# assets are copied on every run.

# stagefile SRC DEST
stagefile() {
  local src=$1 dest=$2
  if [ -e "$dest" ]; then
    [ "$src" -nt "$dest" ] || return 0
    if ! cmp -s "$src" "$dest"; then
      cp "$dest" "$dest.old"
      echo "${0##*/}: $src is newer than $dest, which it replaced (the old one is $dest.old)"
    fi
  fi
  cp "$src" "$dest"
}

# stagefiles FOLDER SRC...: each SRC into FOLDER under its own name.
stagefiles() {
  local folder=$1 src; shift
  for src in "$@"; do
    [ -e "$src" ] && stagefile "$src" "$folder/${src##*/}"
  done
  return 0
}

# setblank CFG 1|0: with 1, the configuration CFG starts the editor on an empty
# world (a marked "blankwld = 1" at its end, added once); with 0 the marked
# lines go again. The rest of the file is left as it is.
BLANKMARK="// run-editor.sh --blank:"
setblank() {
  local cfg=$1 on=$2
  if grep -qxF "$BLANKMARK" "$cfg"; then
    [ "$on" = 1 ] && return 0
    sed -i "\\|^$BLANKMARK\$|,+1d" "$cfg"
  elif [ "$on" = 1 ]; then
    [ -s "$cfg" ] && [ -n "$(tail -c1 "$cfg")" ] && echo >> "$cfg"
    printf '%s\nblankwld = 1\n' "$BLANKMARK" >> "$cfg"
  fi
}
