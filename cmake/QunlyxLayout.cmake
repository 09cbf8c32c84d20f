# QunlyxLayout: where an install puts the host, the class library and the packages, and the same
# layout where the host looks in the build tree.
#
# GNUInstallDirs, with the libraries in lib/<multiarch> under any prefix (Debian's loader looks
# there under /usr/local too; GNUInstallDirs alone does so only for /usr). The class library
# goes there, the packages, the designer window's library and the language modules into a folder
# of their own inside it (QUNLYX_INSTALL_PACKAGEDIR), since they are loaded by name by the host,
# not by the dynamic linker for any program.
#
# The host finds its package folder from where it runs: QUNLYX_PACKAGE_DIR_FROM_BIN is the path
# from the bin folder to the package folder, compiled into the host. The build tree keeps
# everything in lib/ beside bin/, and holds a link at that path leading to lib/, so the one rule
# holds for the host built and the host installed under any prefix, and nothing of the build is
# looked for by an installed host.
include_guard(GLOBAL)

if(NOT DEFINED CMAKE_INSTALL_LIBDIR AND CMAKE_LIBRARY_ARCHITECTURE)
  set(CMAKE_INSTALL_LIBDIR lib/${CMAKE_LIBRARY_ARCHITECTURE} CACHE PATH "Object code libraries (lib/<multiarch>)")
endif()
include(GNUInstallDirs)
set(QUNLYX_INSTALL_PACKAGEDIR ${CMAKE_INSTALL_LIBDIR}/qunlyx)
set(QUNLYX_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/Qunlyx)
set(QUNLYX_INSTALL_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR}/qunlyx)
set(QUNLYX_INSTALL_DATADIR ${CMAKE_INSTALL_DATADIR}/qunlyx)

file(RELATIVE_PATH QUNLYX_PACKAGE_DIR_FROM_BIN ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBDIR}/qunlyx)
# And from the package folder back to the class library's, for the packages' run path.
file(RELATIVE_PATH QUNLYX_LIBDIR_FROM_PACKAGEDIR ${CMAKE_INSTALL_FULL_LIBDIR}/qunlyx ${CMAKE_INSTALL_FULL_LIBDIR})
file(RELATIVE_PATH QUNLYX_LIBDIR_FROM_BIN ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBDIR})

# The build tree's package folder, at the same place from bin/.
function(_qunlyx_build_package_folder)
  cmake_path(ABSOLUTE_PATH QUNLYX_PACKAGE_DIR_FROM_BIN BASE_DIRECTORY ${CMAKE_BINARY_DIR}/bin NORMALIZE
             OUTPUT_VARIABLE link)
  cmake_path(IS_PREFIX CMAKE_BINARY_DIR "${link}" NORMALIZE inside)
  if(NOT inside)
    message(FATAL_ERROR "The package folder ${QUNLYX_PACKAGE_DIR_FROM_BIN} (from the bin folder) leads out of the "
                        "build tree: give CMAKE_INSTALL_BINDIR and CMAKE_INSTALL_LIBDIR below one prefix")
  endif()
  cmake_path(GET link PARENT_PATH parent)
  file(MAKE_DIRECTORY ${parent})
  file(RELATIVE_PATH target ${parent} ${CMAKE_BINARY_DIR}/lib)
  if(target STREQUAL "")
    set(target .)
  endif()
  if(NOT IS_SYMLINK ${link} AND NOT EXISTS ${link})
    file(CREATE_LINK ${target} ${link} SYMBOLIC)
  endif()
endfunction()
_qunlyx_build_package_folder()
