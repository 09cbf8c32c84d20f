# QunlyxDebian: the Debian packages, made by CPack from the install components, with their
# dependencies computed by dpkg-shlibdeps: qunlyx (component host: the host, its packages, the
# desktop integration) and qunlyx-dev (component sdk: headers, tools, the CMake package).
#
#   cmake --build build --target deb     leaves build/qunlyx_<version>_<arch>.deb and qunlyx-dev_...
#
# What Debian asks of every binary package comes along: the copyright file and the changelog in
# /usr/share/doc/<package>, stripped binaries, root as the owner of everything.
include_guard(GLOBAL)

foreach(component host sdk)
  set(package qunlyx)
  if(component STREQUAL "sdk")
    set(package qunlyx-dev)
  endif()
  set(changelog ${CMAKE_BINARY_DIR}/debian/${package}/changelog.gz)
  add_custom_command(OUTPUT ${changelog}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/debian/${package}
    COMMAND sh -c "${QUNLYX_GZIP} -9nc \"$0\" > \"$1\"" ${CMAKE_SOURCE_DIR}/packaging/changelog ${changelog}
    DEPENDS ${CMAKE_SOURCE_DIR}/packaging/changelog
    VERBATIM)
  list(APPEND QUNLYX_DEBIAN_FILES ${changelog})
  install(FILES ${changelog} ${CMAKE_SOURCE_DIR}/packaging/copyright
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} COMPONENT ${component})
endforeach()
add_custom_target(debian_files ALL DEPENDS ${QUNLYX_DEBIAN_FILES})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME qunlyx)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Vandrosk)
set(CPACK_PACKAGE_CONTACT "QUNLYX Maintainers <qunlyx@example.org>")
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/cpack)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL host sdk)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
set(CPACK_DEBIAN_HOST_PACKAGE_NAME qunlyx)
set(CPACK_DEBIAN_HOST_PACKAGE_SECTION devel)
# The forms' fonts are drawn with Liberation Sans, which no library the host links brings along:
# without a font Qt draws no text at all.
set(CPACK_DEBIAN_HOST_PACKAGE_DEPENDS "fonts-liberation")
# git runs the form drivers that git-setup configures; the mime database learns the form types.
set(CPACK_DEBIAN_HOST_PACKAGE_RECOMMENDS "git, shared-mime-info")
set(CPACK_COMPONENT_HOST_DESCRIPTION "form designer of the QUNLYX component suite
The design host qunlyx-ide with the suite's design and runtime packages: the
component palette, the Object Inspector's editors, the designer window, and
the form file tools (format, check, convert, a git merge driver).")
set(CPACK_DEBIAN_SDK_PACKAGE_NAME qunlyx-dev)
set(CPACK_DEBIAN_SDK_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_SDK_PACKAGE_DEPENDS "qunlyx (= ${PROJECT_VERSION}), libicu-dev, cmake, g++")
set(CPACK_COMPONENT_SDK_DESCRIPTION "SDK for QUNLYX design packages
The class library's headers, the build tools and the CMake package
(find_package(Qunlyx)) that turn a package declaration, sources, bitmaps
and a version file into a design package the QUNLYX host loads.")
include(CPack)

# CPack leaves the dependencies out, with a warning only, when it has no `file` to find the ELF
# files with; a package without them would install and then not run.
find_program(QUNLYX_FILE_TOOL file)
find_program(QUNLYX_SHLIBDEPS dpkg-shlibdeps)
set(QUNLYX_DEB_CHECK)
if(NOT QUNLYX_FILE_TOOL OR NOT QUNLYX_SHLIBDEPS)
  set(QUNLYX_DEB_CHECK COMMAND ${CMAKE_COMMAND} -E echo
      "The Debian packages need file and dpkg-shlibdeps to compute their dependencies: apt-get install file dpkg-dev"
      COMMAND ${CMAKE_COMMAND} -E false)
endif()

# The packages' own folder is build/cpack; the .deb files are copied to the build folder.
add_custom_target(deb
  ${QUNLYX_DEB_CHECK}
  COMMAND ${CMAKE_CPACK_COMMAND} --config ${CMAKE_BINARY_DIR}/CPackConfig.cmake
  COMMAND sh -c "cp \"$0\"/*.deb \"$1\"" ${CPACK_PACKAGE_DIRECTORY} ${CMAKE_BINARY_DIR}
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
  COMMENT "Making the Debian packages qunlyx and qunlyx-dev"
  VERBATIM)
add_dependencies(deb qunlyx-ide vcl40 vcldb40 qunlyxrt qunlyxdbrt qunlyxdsgn qunlyxdbdsgn vcl40qt qunlyxgui
                 desktop_files manpage_gz debian_files example_database qunlyx-package qunlyx-rc qunlyx-art)
