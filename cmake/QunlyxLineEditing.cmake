# QunlyxLineEditing: the design shell's line editing, completion and history, from libedit.
#
#   qunlyx_line_editing(TARGET qunlyxide)
#
# With libedit (Debian's libedit-dev) the target links it and is compiled with
# QUNLYX_HAVE_LIBEDIT=1. Without it the shell still runs, reading plain lines; the configure
# warns, since nothing at run time would tell the user where editing and history went.
# QUNLYX_LIBEDIT holds the library found (a cache entry, as find_library leaves it).
include_guard(GLOBAL)

# Finds the library into QUNLYX_LIBEDIT, or warns that the shell goes without it.
function(qunlyx_find_libedit)
  find_library(QUNLYX_LIBEDIT edit)
  if(NOT QUNLYX_LIBEDIT)
    message(WARNING "libedit was not found: the qunlyx-ide shell is built without line editing, completion "
                    "and history, and reads plain lines. Install libedit-dev and configure again to have them.")
  endif()
endfunction()

function(qunlyx_line_editing)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "TARGET" "")
  qunlyx_find_libedit()
  if(QUNLYX_LIBEDIT)
    target_link_libraries(${arg_TARGET} PUBLIC ${QUNLYX_LIBEDIT})
    target_compile_definitions(${arg_TARGET} PRIVATE QUNLYX_HAVE_LIBEDIT=1)
  endif()
endfunction()
