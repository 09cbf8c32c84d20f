# Runs Neovim headless with attach.lua on a copy of Prices.dfm and compares what its LSP client
# got with expected.txt:
#
#   cmake -DNVIM=... -DIDE=... -DWORK=<scratch folder> -P RunNeovim.cmake
cmake_minimum_required(VERSION 3.25)
set(here ${CMAKE_CURRENT_LIST_DIR})
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(COPY ${here}/Prices.dfm DESTINATION ${WORK})
# Neovim's own state and the host's settings stay in the scratch folder, whoever runs the test.
set(ENV{XDG_CONFIG_HOME} ${WORK}/config)
set(ENV{XDG_DATA_HOME} ${WORK}/data)
set(ENV{XDG_STATE_HOME} ${WORK}/state)
set(ENV{XDG_CACHE_HOME} ${WORK}/cache)
set(ENV{VCL40_REGISTRY} ${WORK}/HKEY_CURRENT_USER.reg)
set(ENV{QUNLYX_IDE} ${IDE})
set(ENV{QUNLYX_FORM} ${WORK}/Prices.dfm)
set(ENV{QUNLYX_OUT} ${WORK}/got.txt)
execute_process(COMMAND ${NVIM} --headless --clean -u NONE -i NONE -n -c "luafile ${here}/attach.lua"
                RESULT_VARIABLE code TIMEOUT 120 OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(EXISTS ${WORK}/got.txt)
  file(READ ${WORK}/got.txt got)
else()
  set(got "(nothing written)")
endif()
file(READ ${here}/expected.txt expected)
if(NOT code EQUAL 0 OR NOT got STREQUAL expected)
  message(FATAL_ERROR "Neovim exited with ${code}\n${output}\n--- expected\n${expected}--- got\n${got}")
endif()
message(STATUS "Neovim's LSP client got what was expected")
