# QunlyxResources: a package's resources, compiled into a .res file by qunlyx-rc at build time
# and embedded unchanged in the section .qunlyx.res of the package's shared library, where the
# platform's resource API (platform/packages/Resources.h) finds them in the library's file.
#
#   qunlyx_resources(TARGET qunlyxdsgn LANGUAGE 0x0C09
#                    RCDATA TDESABOUTFORM=${CMAKE_SOURCE_DIR}/design/QUNLYXDesignAbout.dfm
#                    UTF16 "DESCRIPTION=QUNLYX Design Time for Delphi 4" [UTF16_ZEROS 2]
#                    BITMAP TQUNCURREDIT=images/TQUNCurrEdit.bmp
#                    ICON MAINICON=images/qunlyx.ico
#                    VERSION version.txt
#                    PACKAGEOPTIONS qunlyxdsgn.options
#                    RESOURCE PNG,LOGO=images/logo.png)
#
# LANGUAGE applies to every entry; UTF16_ZEROS is how many zero characters end each UTF16 text
# (one unless given); VERSION names a description of the version information and
# PACKAGEOPTIONS one of the package's build options (tools/qunlyx-rc.cpp shows their lines; the
# compiler and the configuration are added to the build options here); a relative FILE is taken
# from the current source directory.
# A .dfm given as RCDATA is stored in the binary form. Call it once per target, in the directory
# that defines the target. Include this file from the top-level list file (it defines the tool
# qunlyx-rc, which links the class library's objects).
include_guard(GLOBAL)

# Against the installed SDK the tool is the SDK's (Qunlyx::qunlyx-rc); in this tree it is built.
if(TARGET Qunlyx::qunlyx-rc)
  set_property(GLOBAL PROPERTY QUNLYX_RC_TOOL Qunlyx::qunlyx-rc)
elseif(NOT TARGET qunlyx-rc)
  add_executable(qunlyx-rc ${CMAKE_CURRENT_LIST_DIR}/../tools/qunlyx-rc.cpp)
  # The class library's objects, not libvcl40.so: vcl40's own resources are made by this tool.
  target_link_libraries(qunlyx-rc PRIVATE vcl40_objects)
  set_property(GLOBAL PROPERTY QUNLYX_RC_TOOL qunlyx-rc)
endif()

# The .res file of the entries and the assembler source that carries it into section .qunlyx.res;
# sets qunlyx_res and qunlyx_src in the caller. caller names the call in messages.
function(_qunlyx_resource_files caller name)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "LANGUAGE;VERSION;PACKAGEOPTIONS;UTF16_ZEROS" "RCDATA;UTF16;BITMAP;ICON;RESOURCE")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "${caller}: unexpected arguments: ${arg_UNPARSED_ARGUMENTS}")
  endif()
  set(arg_TARGET ${name})

  set(dir ${CMAKE_CURRENT_BINARY_DIR}/${arg_TARGET}.resources)
  set(res ${dir}/${arg_TARGET}.res)
  set(src ${dir}/${arg_TARGET}.res.cpp)

  set(options)
  set(inputs)
  if(DEFINED arg_LANGUAGE)
    list(APPEND options --lang ${arg_LANGUAGE})
  endif()
  foreach(kind RCDATA BITMAP ICON RESOURCE)
    string(TOLOWER ${kind} option)
    foreach(entry IN LISTS arg_${kind})
      string(FIND "${entry}" "=" equals)
      if(equals LESS 1)
        message(FATAL_ERROR "${caller}: expected NAME=FILE after ${kind}, not '${entry}'")
      endif()
      string(SUBSTRING "${entry}" 0 ${equals} name)
      math(EXPR start "${equals} + 1")
      string(SUBSTRING "${entry}" ${start} -1 file)
      get_filename_component(file "${file}" ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
      list(APPEND inputs ${file})
      list(APPEND options --${option} ${name}=${file})
    endforeach()
  endforeach()
  if(DEFINED arg_VERSION)
    get_filename_component(file "${arg_VERSION}" ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    list(APPEND inputs ${file})
    list(APPEND options --version ${file})
  endif()
  if(DEFINED arg_PACKAGEOPTIONS)
    get_filename_component(file "${arg_PACKAGEOPTIONS}" ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    list(APPEND inputs ${file})
    list(APPEND options --build-option "Compiler=${CMAKE_CXX_COMPILER_ID} ${CMAKE_CXX_COMPILER_VERSION}"
                        --build-option "Configuration=$<CONFIG>"
                        --package-options ${file})
  endif()
  if(DEFINED arg_UTF16_ZEROS)
    list(APPEND options --zeros ${arg_UTF16_ZEROS})
  endif()
  foreach(entry IN LISTS arg_UTF16)
    list(APPEND options --utf16 ${entry})
  endforeach()

  get_property(rc GLOBAL PROPERTY QUNLYX_RC_TOOL)
  add_custom_command(OUTPUT ${res}
    COMMAND ${rc} ${res} ${options}
    DEPENDS ${rc} ${inputs}
    COMMENT "Compiling the resources of ${arg_TARGET}"
    VERBATIM)

  # The path is spliced into an assembler string inside a C++ string literal; rather than
  # escape it twice, such paths are refused.
  if(res MATCHES "[\"\\\\\n]")
    message(FATAL_ERROR "${caller}: the build path '${res}' holds a quote or a backslash")
  endif()
  # "R" keeps the section when the linker drops unreferenced sections: nothing refers to it.
  file(CONFIGURE OUTPUT ${src} CONTENT [[
// The resources of @arg_TARGET@, written by qunlyx_resources.
__asm__(".pushsection .qunlyx.res,\"aR\",@progbits\n"
        ".balign 4\n"
        ".incbin \"@res@\"\n"
        ".popsection\n");
]] @ONLY)
  # The assembler reads the .res itself, so no dependency scanner sees it.
  set_source_files_properties(${src} PROPERTIES OBJECT_DEPENDS ${res})
  set_source_files_properties(${res} PROPERTIES HEADER_FILE_ONLY ON)
  set(qunlyx_res ${res} PARENT_SCOPE)
  set(qunlyx_src ${src} PARENT_SCOPE)
endfunction()

function(qunlyx_resources)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "TARGET" "")
  if(NOT arg_TARGET)
    message(FATAL_ERROR "qunlyx_resources: TARGET is missing")
  endif()
  _qunlyx_resource_files("qunlyx_resources(${arg_TARGET})" ${arg_TARGET} ${arg_UNPARSED_ARGUMENTS})
  target_sources(${arg_TARGET} PRIVATE ${qunlyx_src} ${qunlyx_res})
endfunction()

# A language resource module: an ELF file that holds the section .qunlyx.res and nothing else,
# relocatable and without program headers, so that it can never be loaded as code. It is built
# as a package's resources are (the same arguments after OUTPUT), then everything but the
# section is stripped from the object file.
#
#   qunlyx_resource_module(TARGET qunlyxdsgn_de OUTPUT ${dir}/libqunlyxdsgn.so.de LANGUAGE 0x0407
#                          RCDATA TDESABOUTFORM=de/QUNLYXDesignAbout.dfm)
function(qunlyx_resource_module)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "TARGET;OUTPUT" "")
  if(NOT arg_TARGET OR NOT arg_OUTPUT)
    message(FATAL_ERROR "qunlyx_resource_module: TARGET and OUTPUT are needed")
  endif()
  if(NOT CMAKE_OBJCOPY)
    message(FATAL_ERROR "qunlyx_resource_module(${arg_TARGET}): no objcopy was found to make the module")
  endif()
  _qunlyx_resource_files("qunlyx_resource_module(${arg_TARGET})" ${arg_TARGET} ${arg_UNPARSED_ARGUMENTS})
  add_library(${arg_TARGET}_object OBJECT ${qunlyx_src} ${qunlyx_res})
  add_custom_command(OUTPUT ${arg_OUTPUT}
    COMMAND ${CMAKE_OBJCOPY} --only-section=.qunlyx.res --strip-all $<TARGET_OBJECTS:${arg_TARGET}_object> ${arg_OUTPUT}
    DEPENDS $<TARGET_OBJECTS:${arg_TARGET}_object>
    COMMENT "Making the language resource module ${arg_OUTPUT}"
    VERBATIM)
  add_custom_target(${arg_TARGET} ALL DEPENDS ${arg_OUTPUT})
endfunction()
