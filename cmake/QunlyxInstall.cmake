# QunlyxInstall: what `cmake --install` puts where (the layout of cmake/QunlyxLayout.cmake), the
# SDK's CMake package, the desktop integration, and the Debian packages (`--target deb`).
#
# The class library, the runtime and design packages and the window's libraries all go into the
# package folder lib/<multiarch>/qunlyx (a language module, lib<name>.so.<language>, belongs there
# too; the suite ships none, only the tests make one): none of them has a versioned ABI, and Debian keeps such
# private libraries out of the loader's public folders. Each finds the others beside itself
# ($ORIGIN), the host finds them from bin/ at QUNLYX_PACKAGE_DIR_FROM_BIN. The build tools of the
# SDK go to libexec/qunlyx: a package build runs them through the CMake package, nobody by hand.
include_guard(GLOBAL)
include(CMakePackageConfigHelpers)

set(QUNLYX_INSTALL_TOOLDIR ${CMAKE_INSTALL_LIBEXECDIR}/qunlyx)
set(QUNLYX_INSTALL_DOCDIR ${CMAKE_INSTALL_DATADIR}/doc/qunlyx)

# ---- Programs and libraries -------------------------------------------------------------------
set_target_properties(vcl40 vcldb40 qunlyxrt qunlyxdbrt qunlyxdsgn qunlyxdbdsgn vcl40qt qunlyxgui
                      PROPERTIES INSTALL_RPATH "$ORIGIN")
set_target_properties(qunlyx-ide PROPERTIES INSTALL_RPATH "$ORIGIN/${QUNLYX_PACKAGE_DIR_FROM_BIN}")
target_compile_features(vcl40 PUBLIC cxx_std_20)

install(TARGETS qunlyx-ide RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT host)
install(TARGETS qunlyxrt qunlyxdbrt qunlyxdsgn qunlyxdbdsgn vcl40qt qunlyxgui
        LIBRARY DESTINATION ${QUNLYX_INSTALL_PACKAGEDIR} COMPONENT host)
install(TARGETS vcl40 vcldb40 EXPORT QunlyxTargets
        LIBRARY DESTINATION ${QUNLYX_INSTALL_PACKAGEDIR} COMPONENT host
        INCLUDES DESTINATION ${QUNLYX_INSTALL_INCLUDEDIR})

# ---- The examples, the tour, the documentation -------------------------------------------------
install(FILES examples/Demo.dfm examples/Readings.dfm examples/Measurements.sql examples/tour.qsh
              ${QUNLYX_EXAMPLE_DATABASE}
        DESTINATION ${QUNLYX_INSTALL_DATADIR} COMPONENT host)
install(FILES README.md DESTINATION ${QUNLYX_INSTALL_DOCDIR} COMPONENT host)

# ---- The SDK ------------------------------------------------------------------------------------
foreach(layer rtl packages vcl designintf db)
  file(GLOB headers ${CMAKE_SOURCE_DIR}/platform/${layer}/*.h)
  install(FILES ${headers} DESTINATION ${QUNLYX_INSTALL_INCLUDEDIR}/${layer} COMPONENT sdk)
endforeach()
# The seam's headers: vcl's include them, as the controls talk to their widget set through it.
file(GLOB headers ${CMAKE_SOURCE_DIR}/platform/widgetset/*.h)
install(FILES ${headers} DESTINATION ${QUNLYX_INSTALL_INCLUDEDIR}/widgetset COMPONENT sdk)
install(TARGETS qunlyx-package qunlyx-rc qunlyx-art EXPORT QunlyxTargets
        RUNTIME DESTINATION ${QUNLYX_INSTALL_TOOLDIR} COMPONENT sdk)
install(EXPORT QunlyxTargets NAMESPACE Qunlyx:: DESTINATION ${QUNLYX_INSTALL_CMAKEDIR} COMPONENT sdk)
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/QunlyxConfig.cmake.in
                              ${CMAKE_BINARY_DIR}/sdk/QunlyxConfig.cmake
                              INSTALL_DESTINATION ${QUNLYX_INSTALL_CMAKEDIR}
                              PATH_VARS QUNLYX_INSTALL_PACKAGEDIR)
write_basic_package_version_file(${CMAKE_BINARY_DIR}/sdk/QunlyxConfigVersion.cmake
                                 VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/sdk/QunlyxConfig.cmake ${CMAKE_BINARY_DIR}/sdk/QunlyxConfigVersion.cmake
              ${CMAKE_CURRENT_LIST_DIR}/QunlyxDesignPackage.cmake ${CMAKE_CURRENT_LIST_DIR}/QunlyxResources.cmake
              ${CMAKE_CURRENT_LIST_DIR}/QunlyxPixelArt.cmake ${CMAKE_CURRENT_LIST_DIR}/QunlyxPackageInfo.cmake
        DESTINATION ${QUNLYX_INSTALL_CMAKEDIR} COMPONENT sdk)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/examples/sdk DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/qunlyx-dev/examples
        COMPONENT sdk)
install(FILES docs/writing-a-design-package.md DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/qunlyx-dev COMPONENT sdk)

include(${CMAKE_CURRENT_LIST_DIR}/QunlyxDesktop.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/QunlyxDebian.cmake)
