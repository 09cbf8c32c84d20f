# QunlyxPixelArt: pictures kept in the tree as text (one character a pixel, tools/qunlyx-art.cpp
# gives the format), turned into bitmap and icon files at build time for qunlyx_resources.
#
#   qunlyx_art_bitmaps(VAR FOLDER LEGEND FILE SIZE 24x24)
#     every FOLDER/*.art, so a picture added or removed needs no list edited; VAR gets one
#     NAME=FILE.bmp per picture, NAME the file's base name upper-cased, ready for BITMAP.
#   qunlyx_art_icon(VAR NAME PICTURE LEGEND FILE SIZE 32x32)
#     VAR gets NAME=FILE.ico, ready for ICON.
#
# Include it from the top-level list file after QunlyxResources (it defines the tool qunlyx-art,
# which links the class library's objects, as qunlyx-rc does: libvcl40.so carries pictures too).
include_guard(GLOBAL)

# Against the installed SDK the tool is the SDK's (Qunlyx::qunlyx-art); in this tree it is built.
if(TARGET Qunlyx::qunlyx-art)
  set_property(GLOBAL PROPERTY QUNLYX_ART_TOOL Qunlyx::qunlyx-art)
elseif(NOT TARGET qunlyx-art)
  add_executable(qunlyx-art ${CMAKE_CURRENT_LIST_DIR}/../tools/qunlyx-art.cpp)
  target_link_libraries(qunlyx-art PRIVATE vcl40_objects)
  set_property(GLOBAL PROPERTY QUNLYX_ART_TOOL qunlyx-art)
endif()

function(_qunlyx_art out picture legend size kind)
  # Not every generator makes an output's folder.
  get_filename_component(folder ${out} DIRECTORY)
  file(MAKE_DIRECTORY ${folder})
  get_property(art GLOBAL PROPERTY QUNLYX_ART_TOOL)
  add_custom_command(OUTPUT ${out}
    COMMAND ${art} --legend ${legend} --size ${size} --${kind} ${out} ${picture}
    DEPENDS ${art} ${picture} ${legend}
    COMMENT "Drawing ${out}"
    VERBATIM)
endfunction()

function(qunlyx_art_bitmaps var folder)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "LEGEND;SIZE" "")
  if(NOT arg_LEGEND OR NOT arg_SIZE)
    message(FATAL_ERROR "qunlyx_art_bitmaps(${var}): LEGEND and SIZE are needed")
  endif()
  file(GLOB pictures CONFIGURE_DEPENDS ${folder}/*.art)
  if(NOT pictures)
    message(FATAL_ERROR "qunlyx_art_bitmaps(${var}): no pictures in ${folder}")
  endif()
  set(entries)
  foreach(picture IN LISTS pictures)
    get_filename_component(base ${picture} NAME_WE)
    string(TOUPPER ${base} name)
    set(out ${CMAKE_CURRENT_BINARY_DIR}/art/${name}.bmp)
    _qunlyx_art(${out} ${picture} ${arg_LEGEND} ${arg_SIZE} bmp)
    list(APPEND entries ${name}=${out})
  endforeach()
  set(${var} ${entries} PARENT_SCOPE)
endfunction()

function(qunlyx_art_icon var name picture)
  cmake_parse_arguments(PARSE_ARGV 3 arg "" "LEGEND;SIZE" "")
  if(NOT arg_LEGEND OR NOT arg_SIZE)
    message(FATAL_ERROR "qunlyx_art_icon(${var}): LEGEND and SIZE are needed")
  endif()
  set(out ${CMAKE_CURRENT_BINARY_DIR}/art/${name}.ico)
  _qunlyx_art(${out} ${picture} ${arg_LEGEND} ${arg_SIZE} ico)
  set(${var} ${name}=${out} PARENT_SCOPE)
endfunction()
