# An installed copy, under any prefix (cmake --install build --prefix P): the programs in
# bin/, the files that ship with them in share/quoxtera/ (the manual in en/ and the Lua API
# reference, laid out as doc/ of the sources, so the manual's links hold), the desktop
# entries, the icon theme, the log files' MIME type and the manual pages. The programs find
# share/quoxtera/ from their own folder, so the prefix may move as a whole.

install(TARGETS qx qxRotators RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
set(QX_SHARED_DESTINATION ${CMAKE_INSTALL_DATADIR}/${QX_SHARE_NAME})
install(FILES ${QX_DOCUMENTS} DESTINATION ${QX_SHARED_DESTINATION})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/doc/en DESTINATION ${QX_SHARED_DESTINATION})

install(FILES ${CMAKE_SOURCE_DIR}/data/desktop/qx.desktop ${CMAKE_SOURCE_DIR}/data/desktop/qxRotators.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/data/desktop/quoxtera.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
install(DIRECTORY ${QX_ICON_THEME} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)

foreach(page qx qxRotators)
  configure_file(${CMAKE_SOURCE_DIR}/doc/man/${page}.1.in ${CMAKE_BINARY_DIR}/man/${page}.1 @ONLY)
  install(FILES ${CMAKE_BINARY_DIR}/man/${page}.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()

# Installed for use (no DESTDIR, which a package build stages into), the desktop learns of
# the new entries, icons and log type at once, where its tools are at hand.
install(CODE "set(QX_DATADIR \"${CMAKE_INSTALL_DATADIR}\")")
install(CODE [[
  if("$ENV{DESTDIR}" STREQUAL "")
    set(share "${CMAKE_INSTALL_PREFIX}/${QX_DATADIR}")
    foreach(step "update-mime-database;${share}/mime" "update-desktop-database;-q;${share}/applications"
                 "gtk-update-icon-cache;-q;-t;-f;${share}/icons/hicolor")
      list(POP_FRONT step tool)
      find_program(found_${tool} ${tool})
      if(found_${tool})
        execute_process(COMMAND ${found_${tool}} ${step} RESULT_VARIABLE ignored OUTPUT_QUIET ERROR_QUIET)
      endif()
    endforeach()
  endif()
]])
