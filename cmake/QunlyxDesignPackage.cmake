# QunlyxDesignPackage: a design package from its declaration, its sources, its palette bitmaps and
# its version description. The suite's packages are built with it, and so is a package of
# another author against the installed SDK (find_package(Qunlyx), docs/writing-a-design-package.md).
#
#   qunlyx_design_package(qunlyxdsgn
#     DECLARATION design/Qunlyxdsgn.package
#     SOURCES ${QUNLYXDSGN_SOURCES}
#     [BITMAPS design/palette LEGEND design/palette/legend.txt [BITMAP_SIZE 24x24]]
#     [VERSION design/qunlyxdsgn.version]
#     [RESOURCES <further arguments of qunlyx_resources>...])
#
# Adds the shared library lib<name>.so, its entry points and PACKAGEINFO from the declaration,
# one palette bitmap per BITMAPS/*.art (named by the file, upper-cased, as the palette looks
# them up by class name), the version information, and whatever else RESOURCES lists (RCDATA,
# UTF16, ICON, PACKAGEOPTIONS, LANGUAGE, ...). Link what the package requires with
# target_link_libraries afterwards, as for any library.
include_guard(GLOBAL)

include(${CMAKE_CURRENT_LIST_DIR}/QunlyxResources.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/QunlyxPixelArt.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/QunlyxPackageInfo.cmake)

# A package: a shared library whose name is the package's name, loaded by the host at run time.
# A package binds every import when it is linked, so a missing class or routine is a build
# error, not a failure at load time (the sanitizers' runtime is the host's, hence not then).
# Template statics must not become unique symbols (GCC's default), or dlclose would never
# unload the package and its variables would survive an unload and reload.
function(qunlyx_package target)
  set_target_properties(${target} PROPERTIES PREFIX "lib" BUILD_RPATH "$ORIGIN" INSTALL_RPATH "$ORIGIN")
  if(NOT QUNLYX_SANITIZE)
    target_link_options(${target} PRIVATE -Wl,-z,defs)
  endif()
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -fno-gnu-unique)
  endif()
endfunction()

function(qunlyx_design_package name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "DECLARATION;BITMAPS;LEGEND;BITMAP_SIZE;VERSION" "SOURCES;RESOURCES")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "qunlyx_design_package(${name}): unexpected arguments: ${arg_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT arg_DECLARATION OR NOT arg_SOURCES)
    message(FATAL_ERROR "qunlyx_design_package(${name}): DECLARATION and SOURCES are needed")
  endif()
  add_library(${name} SHARED ${arg_SOURCES})
  qunlyx_package(${name})
  qunlyx_package_info(TARGET ${name} DECLARATION ${arg_DECLARATION})
  set(resources RCDATA PACKAGEINFO=${${name}_PACKAGEINFO})
  if(arg_BITMAPS)
    if(NOT arg_LEGEND)
      message(FATAL_ERROR "qunlyx_design_package(${name}): BITMAPS needs a LEGEND")
    endif()
    if(NOT arg_BITMAP_SIZE)
      set(arg_BITMAP_SIZE 24x24)
    endif()
    get_filename_component(folder "${arg_BITMAPS}" ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    get_filename_component(legend "${arg_LEGEND}" ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    qunlyx_art_bitmaps(bitmaps ${folder} LEGEND ${legend} SIZE ${arg_BITMAP_SIZE})
    list(APPEND resources BITMAP ${bitmaps})
  endif()
  if(arg_VERSION)
    list(APPEND resources VERSION ${arg_VERSION})
  endif()
  # Theirs first: the entries keep the order the caller gave them in, before the declared ones.
  qunlyx_resources(TARGET ${name} ${arg_RESOURCES} ${resources})
endfunction()
