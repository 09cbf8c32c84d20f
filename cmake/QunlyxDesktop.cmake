# QunlyxDesktop: the host as a desktop program, made at build time from what the tree already
# holds: the suite's icon (the design package's MAINICON) as PNG files in the hicolor sizes, the
# manual page and the bash completion from the host's command table (tools/qunlyx-docgen.cpp), so
# neither can drift from the commands, and the .desktop and shared-mime-info entries (packaging/).
include_guard(GLOBAL)

set(QUNLYX_ICON_SIZES 16 22 24 32 48 64 128 256)

add_executable(qunlyx-png ${CMAKE_SOURCE_DIR}/tools/qunlyx-png.cpp)
target_link_libraries(qunlyx-png PRIVATE Qt6::Gui)
string(REGEX REPLACE "^MAINICON=" "" QUNLYX_MAINICON "${QUNLYXDSGN_ICON}")
set(icons)
foreach(size IN LISTS QUNLYX_ICON_SIZES)
  set(png ${CMAKE_BINARY_DIR}/desktop/icons/${size}x${size}/qunlyx.png)
  add_custom_command(OUTPUT ${png}
    COMMAND qunlyx-png ${QUNLYX_MAINICON} ${size} ${png}
    DEPENDS qunlyx-png ${QUNLYX_MAINICON}
    COMMENT "Drawing the suite's icon at ${size}x${size}"
    VERBATIM)
  list(APPEND icons ${png})
  install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps COMPONENT host)
endforeach()

add_executable(qunlyx-docgen ${CMAKE_SOURCE_DIR}/tools/qunlyx-docgen.cpp)
target_link_libraries(qunlyx-docgen PRIVATE qunlyxide)
set(QUNLYX_MANPAGE ${CMAKE_BINARY_DIR}/desktop/qunlyx-ide.1)
set(QUNLYX_COMPLETION ${CMAKE_BINARY_DIR}/desktop/qunlyx-ide.bash)
add_custom_command(OUTPUT ${QUNLYX_MANPAGE} ${QUNLYX_COMPLETION}
  COMMAND qunlyx-docgen --version ${PROJECT_VERSION} --man ${QUNLYX_MANPAGE} --bash-completion ${QUNLYX_COMPLETION}
  DEPENDS qunlyx-docgen
  COMMENT "Writing the manual page and the bash completion from the command table"
  VERBATIM)
add_custom_target(desktop_files ALL DEPENDS ${icons} ${QUNLYX_MANPAGE} ${QUNLYX_COMPLETION})

# Debian's manual pages are compressed with gzip -9n (no name, no time: the same bytes every build).
find_program(QUNLYX_GZIP gzip REQUIRED)
set(QUNLYX_MANPAGE_GZ ${QUNLYX_MANPAGE}.gz)
add_custom_command(OUTPUT ${QUNLYX_MANPAGE_GZ}
  COMMAND ${QUNLYX_GZIP} -9nkf ${QUNLYX_MANPAGE}
  DEPENDS ${QUNLYX_MANPAGE}
  VERBATIM)
add_custom_target(manpage_gz ALL DEPENDS ${QUNLYX_MANPAGE_GZ})

install(FILES ${QUNLYX_MANPAGE_GZ} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT host)
install(FILES ${QUNLYX_COMPLETION} DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
        RENAME qunlyx-ide COMPONENT host)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/qunlyx.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications
        COMPONENT host)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/qunlyx.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
        COMPONENT host)
