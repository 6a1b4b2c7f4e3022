# Writes the desktop entries and the AppStream metadata for the prefix being
# installed into (run by cmake --install): OSTREL_BIN and OSTREL_DATA are the
# programs' and the data's folders as installed, OSTREL_SHARE the share folder
# written into (DESTDIR included).
set(OSTREL_FULL_BIN ${OSTREL_BIN})
set(OSTREL_FULL_DATA ${OSTREL_DATA})
foreach(entry ostrel.desktop ostrel-editor.desktop)
  message(STATUS "Installing: ${OSTREL_SHARE}/applications/${entry}")
  configure_file(${OSTREL_TEMPLATES}/${entry}.in ${OSTREL_SHARE}/applications/${entry} @ONLY)
endforeach()
message(STATUS "Installing: ${OSTREL_SHARE}/metainfo/io.github.ostrel.ostrel.metainfo.xml")
configure_file(${OSTREL_TEMPLATES}/ostrel.metainfo.xml.in
  ${OSTREL_SHARE}/metainfo/io.github.ostrel.ostrel.metainfo.xml @ONLY)
