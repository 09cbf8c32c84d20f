# Runs the shell's libedit check in script mode: cmake -DLIBEDIT=missing|found -P LineEditing.cmake
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/QunlyxLineEditing.cmake)
if(LIBEDIT STREQUAL "missing")
  # Searches nowhere, so the library is missing whatever the machine has installed.
  set(CMAKE_FIND_ROOT_PATH ${CMAKE_CURRENT_LIST_DIR}/no-such-root)
  set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
elseif(LIBEDIT STREQUAL "found")
  # Found before: find_library keeps a value that is set.
  set(QUNLYX_LIBEDIT ${CMAKE_CURRENT_LIST_FILE})
else()
  message(FATAL_ERROR "LIBEDIT must be missing or found, not '${LIBEDIT}'")
endif()
qunlyx_find_libedit()
message(STATUS "checked: QUNLYX_LIBEDIT=${QUNLYX_LIBEDIT}")
