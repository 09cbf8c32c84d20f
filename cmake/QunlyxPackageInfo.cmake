# QunlyxPackageInfo: a package's entry points and its PACKAGEINFO, both from the package's
# declaration (a .package file; tools/qunlyx-package.cpp shows its lines).
#
#   qunlyx_package_info(TARGET qunlyxdsgn DECLARATION ${CMAKE_SOURCE_DIR}/design/Qunlyxdsgn.package)
#   qunlyx_resources(TARGET qunlyxdsgn ... RCDATA PACKAGEINFO=${qunlyxdsgn_PACKAGEINFO})
#
# Adds the generated Initialize/Finalize source to the target and sets <TARGET>_PACKAGEINFO in
# the caller's scope to the generated PACKAGEINFO data, for the target's resources. Call it after
# the target's sources are all added: the tool checks each contained unit against them (or
# against SOURCES, for a target built from an object library).
include_guard(GLOBAL)

# Against the installed SDK the tool is the SDK's (Qunlyx::qunlyx-package); in this tree it is built.
if(TARGET Qunlyx::qunlyx-package)
  set_property(GLOBAL PROPERTY QUNLYX_PACKAGE_TOOL Qunlyx::qunlyx-package)
elseif(NOT TARGET qunlyx-package)
  # Linked with the class library's objects rather than libvcl40.so, since vcl40's own
  # PACKAGEINFO is made by this tool.
  add_executable(qunlyx-package ${CMAKE_CURRENT_LIST_DIR}/../tools/qunlyx-package.cpp)
  target_link_libraries(qunlyx-package PRIVATE vcl40_objects)
  set_property(GLOBAL PROPERTY QUNLYX_PACKAGE_TOOL qunlyx-package)
endif()

function(qunlyx_package_info)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "TARGET;DECLARATION" "SOURCES")
  if(NOT arg_TARGET OR NOT arg_DECLARATION)
    message(FATAL_ERROR "qunlyx_package_info: TARGET and DECLARATION are needed")
  endif()
  get_filename_component(declaration "${arg_DECLARATION}" ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  if(arg_SOURCES)
    set(sources ${arg_SOURCES})
  else()
    get_target_property(sources ${arg_TARGET} SOURCES)
  endif()
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/${arg_TARGET}.package)
  set(cpp ${dir}/${arg_TARGET}.package.cpp)
  set(info ${dir}/PACKAGEINFO.bin)
  file(MAKE_DIRECTORY ${dir})
  get_property(tool GLOBAL PROPERTY QUNLYX_PACKAGE_TOOL)
  add_custom_command(OUTPUT ${cpp} ${info}
    COMMAND ${tool} ${declaration} --cpp ${cpp} --info ${info} --sources ${sources}
    DEPENDS ${tool} ${declaration}
    COMMENT "Reading the declaration of package ${arg_TARGET}"
    VERBATIM)
  target_sources(${arg_TARGET} PRIVATE ${cpp})
  set(${arg_TARGET}_PACKAGEINFO ${info} PARENT_SCOPE)
endfunction()
