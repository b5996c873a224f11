# The editor for one user (cmake --install build --prefix ~/.local): the
# program writes Config.ini and its saved tables into its own folder, so it
# lives in a folder of its own that the user owns, PREFIX/share/dnt-editor/,
# and PREFIX/bin/dnt-editor is a link to it (the program finds its folder
# through the link). dnt, the command-line tool, writes nothing beside
# itself and goes straight into PREFIX/bin. A desktop entry, an icon and a
# MIME type for *.dnt make a file manager open tables with it.
install(TARGETS dnt-editor RUNTIME DESTINATION share/dnt-editor)
install(TARGETS dnt RUNTIME DESTINATION bin)
install(FILES ${CMAKE_SOURCE_DIR}/install/dnt-editor.svg DESTINATION share/icons/hicolor/scalable/apps)
install(FILES ${CMAKE_SOURCE_DIR}/install/dnt-editor-mime.xml DESTINATION share/mime/packages
        RENAME dnt-editor.xml)
# Paths are those of the prefix given at install time, not at configure time.
install(CODE "
  set(prefix \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
  file(MAKE_DIRECTORY \"\${prefix}/bin\" \"\${prefix}/share/applications\")
  file(CREATE_LINK ../share/dnt-editor/dnt-editor \"\${prefix}/bin/dnt-editor\" SYMBOLIC)
  set(DNT_LAUNCHER \"\${CMAKE_INSTALL_PREFIX}/bin/dnt-editor\")
  configure_file(\"${CMAKE_SOURCE_DIR}/install/dnt-editor.desktop.in\"
                 \"\${prefix}/share/applications/dnt-editor.desktop\" @ONLY)
  message(STATUS \"Installing: \${prefix}/share/applications/dnt-editor.desktop\")
  # The desktop's caches, where their tools are installed.
  find_program(update_mime update-mime-database)
  find_program(update_desktop update-desktop-database)
  if(update_mime)
    execute_process(COMMAND \${update_mime} \"\${prefix}/share/mime\")
  endif()
  if(update_desktop)
    execute_process(COMMAND \${update_desktop} \"\${prefix}/share/applications\")
  endif()
")
