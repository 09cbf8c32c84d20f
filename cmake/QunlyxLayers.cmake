# QunlyxLayers: which folder of the tree may include which. The one table that the build and the
# layer test both read, so the rule the compiler applies and the rule the test names are the same.
#
# A folder may include its own headers and those of the folders listed for it, nothing else.
# The class library's layers are each built as an object library whose include path holds only
# the layers it may use (qunlyx_layer_include_view), so a wrong-way include there does not
# compile; tests/cmake/Layers.cmake reads every listed folder's #include lines against the table
# and names the file, the line and the rule an include breaks, for the folders outside the class
# library too and for what an include path cannot tell apart (the headless widget set inside the
# seam's folder, a path that climbs out with "..").
#
# The class library, lowest first: rtl; packages (the package loader and a module's resources,
# which the controls read their bitmaps and stored forms from); vcl, with the widget-set seam
# beside it (the two know each other, the circle LCL allows between its controls and its ws*
# units); the headless widget set behind the seam; designintf; db. The Qt widget set uses the
# headless one's measures of a frame and a screen, for when Qt has no screen to ask.
include_guard(GLOBAL)

set(QUNLYX_PLATFORM_BASE platform/rtl platform/packages platform/vcl platform/widgetset)

set(QUNLYX_LAYERS
    platform/rtl platform/packages platform/vcl platform/widgetset platform/widgetset/headless
    platform/designintf platform/db platform/qt
    runtime_interface runtime design design_db ide ide/lsp ide/gui)

set(QUNLYX_LAYER_USES_platform/rtl)
set(QUNLYX_LAYER_USES_platform/packages platform/rtl)
set(QUNLYX_LAYER_USES_platform/vcl platform/rtl platform/packages platform/widgetset)
set(QUNLYX_LAYER_USES_platform/widgetset platform/rtl platform/packages platform/vcl)
set(QUNLYX_LAYER_USES_platform/widgetset/headless ${QUNLYX_PLATFORM_BASE})
set(QUNLYX_LAYER_USES_platform/designintf ${QUNLYX_PLATFORM_BASE})
set(QUNLYX_LAYER_USES_platform/db ${QUNLYX_PLATFORM_BASE} platform/designintf)
set(QUNLYX_LAYER_USES_platform/qt ${QUNLYX_PLATFORM_BASE} platform/widgetset/headless)
# The runtime packages are what a program ships: no designer interface in them.
set(QUNLYX_LAYER_USES_runtime_interface ${QUNLYX_PLATFORM_BASE} platform/db)
set(QUNLYX_LAYER_USES_runtime ${QUNLYX_PLATFORM_BASE} platform/db runtime_interface)
# The product sees the runtime through its interface only, and the non-data-aware package no
# data access.
set(QUNLYX_LAYER_USES_design ${QUNLYX_PLATFORM_BASE} platform/designintf runtime_interface)
set(QUNLYX_LAYER_USES_design_db ${QUNLYX_PLATFORM_BASE} platform/designintf platform/db runtime_interface design)
# The host runs headless; only its window, a library of its own, knows Qt.
set(QUNLYX_LAYER_USES_ide ${QUNLYX_PLATFORM_BASE} platform/widgetset/headless platform/designintf platform/db)
# The command table starts the language server by its one entry (lsp/LanguageServer.h).
list(APPEND QUNLYX_LAYER_USES_ide ide/lsp)
# The language server serves what the host knows: it calls the host, the host never calls it
# but through the command table.
set(QUNLYX_LAYER_USES_ide/lsp ${QUNLYX_PLATFORM_BASE} platform/widgetset/headless platform/designintf platform/db ide)
set(QUNLYX_LAYER_USES_ide/gui ${QUNLYX_PLATFORM_BASE} platform/widgetset/headless platform/designintf platform/db
    platform/qt ide)

# The folders an include is looked up in, as the build's include paths give them: a class
# library header by its layer's folder ("rtl/Classes.h"), the others by their own name.
set(QUNLYX_INCLUDE_ROOTS platform runtime_interface runtime design design_db ide)

# The include path of a class library layer: a folder of the build holding a link to each
# layer folder the layer may use, and to its own; sets <out> to the folder. A layer inside
# another's folder (widgetset/headless) comes with that folder's link.
function(qunlyx_layer_include_view layer out)
  string(REPLACE "/" "_" name "${layer}")
  set(view ${CMAKE_BINARY_DIR}/layers/${name})
  file(MAKE_DIRECTORY ${view})
  set(wanted)
  foreach(used IN LISTS layer QUNLYX_LAYER_USES_${layer})
    if(NOT used MATCHES "^platform/([^/]+)")
      message(FATAL_ERROR "qunlyx_layer_include_view(${layer}): ${used} is not a class library layer")
    endif()
    list(APPEND wanted ${CMAKE_MATCH_1})
  endforeach()
  list(REMOVE_DUPLICATES wanted)
  # A link left from an earlier table would widen the rule.
  file(GLOB present LIST_DIRECTORIES true RELATIVE ${view} ${view}/*)
  foreach(entry IN LISTS present)
    if(NOT entry IN_LIST wanted)
      file(REMOVE ${view}/${entry})
    endif()
  endforeach()
  foreach(top IN LISTS wanted)
    if(NOT IS_SYMLINK ${view}/${top})
      file(CREATE_LINK ${CMAKE_SOURCE_DIR}/platform/${top} ${view}/${top} SYMBOLIC)
    endif()
  endforeach()
  set(${out} ${view} PARENT_SCOPE)
endfunction()

# An object library of the layer's own sources (not those of a layer in a folder inside it),
# compiled with the layer's include path only; sets <out> to its name.
function(qunlyx_layer_objects layer out)
  string(REPLACE "/" "_" name "${layer}")
  string(REPLACE "platform_" "" name "${name}")
  set(target layer_${name})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${layer}/*.cpp)
  qunlyx_layer_include_view(${layer} view)
  add_library(${target} OBJECT ${sources})
  set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  target_include_directories(${target} PRIVATE ${view})
  target_link_libraries(${target} PRIVATE ICU::uc ICU::i18n)
  set(${out} ${target} PARENT_SCOPE)
endfunction()
