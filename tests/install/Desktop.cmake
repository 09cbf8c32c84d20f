# The desktop files the build makes, read by the tools that read them on a user's machine:
#
#   cmake -DBUILD=<build tree> -DSOURCE=<source tree> -DWORK=<scratch folder> -P tests/install/Desktop.cmake
#
# The manual page renders without a complaint of groff; the bash completion completes command
# names and a command's own options; the shared-mime-info entry builds a database that tells the
# binary form from the text form by magic. A reader that is not installed is skipped, and said so.
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(skipped)

find_program(GROFF groff)
if(GROFF)
  execute_process(COMMAND ${GROFF} -man -Tutf8 -ww -z ${BUILD}/desktop/qunlyx-ide.1
                  RESULT_VARIABLE status ERROR_VARIABLE warnings)
  if(NOT status EQUAL 0 OR NOT warnings STREQUAL "")
    message(FATAL_ERROR "groff reads the manual page with complaints (${status}):\n${warnings}")
  endif()
else()
  list(APPEND skipped "the manual page (no groff)")
endif()

# What the completion offers for the words, the cursor after the last one.
function(complete out)
  list(LENGTH ARGN count)
  math(EXPR cword "${count} - 1")
  string(JOIN " " words ${ARGN})
  execute_process(COMMAND bash -c "source \"$0\" && COMP_WORDS=(${words}) && COMP_CWORD=${cword} && _qunlyx_ide && echo \"\${COMPREPLY[*]}\""
                          ${BUILD}/desktop/qunlyx-ide.bash
                  RESULT_VARIABLE status OUTPUT_VARIABLE offered ERROR_VARIABLE errors OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT status EQUAL 0 OR NOT errors STREQUAL "")
    message(FATAL_ERROR "the bash completion fails (${status}): ${errors}")
  endif()
  set(${out} "${offered}" PARENT_SCOPE)
endfunction()
foreach(case "qunlyx-ide pa|package-info packages palette"
             "qunlyx-ide git|git-setup"
             "qunlyx-ide --json format --|--json --check"
             "qunlyx-ide --packages qunlyxdsgn inspect --f|--filter")
  string(REPLACE "|" ";" case "${case}")
  list(GET case 0 words)
  list(GET case 1 expected)
  separate_arguments(words)
  complete(offered ${words})
  if(NOT offered STREQUAL expected)
    message(FATAL_ERROR "completing '${words}' offers '${offered}', not '${expected}'")
  endif()
endforeach()

find_program(UPDATE_MIME_DATABASE update-mime-database)
if(UPDATE_MIME_DATABASE)
  file(COPY ${SOURCE}/packaging/qunlyx.xml DESTINATION ${WORK}/mime/packages)
  execute_process(COMMAND ${UPDATE_MIME_DATABASE} ${WORK}/mime RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT status EQUAL 0 OR output MATCHES "[Ee]rror|[Ww]arning")
    message(FATAL_ERROR "update-mime-database refuses the form types (${status}):\n${output}")
  endif()
  file(READ ${WORK}/mime/magic magic HEX)
  # "[60:application/x-qunlyx-form]\n>0=\0\4TPF0": the binary form by its signature.
  string(HEX "[60:application/x-qunlyx-form]\n>0=" binary_rule)
  if(NOT magic MATCHES "${binary_rule}000454504630")
    message(FATAL_ERROR "the mime database does not know the binary form by its TPF0 signature")
  endif()
  file(READ ${WORK}/mime/globs2 globs)
  if(NOT globs MATCHES "text/x-qunlyx-form:\\*\\.dfm" OR NOT globs MATCHES "application/x-qunlyx-form:\\*\\.dfm")
    message(FATAL_ERROR "the mime database does not give *.dfm to both form types:\n${globs}")
  endif()
else()
  list(APPEND skipped "the mime entry (no update-mime-database)")
endif()

if(skipped)
  string(JOIN ", " skipped ${skipped})
  message(STATUS "skipped: ${skipped}")
endif()
message(STATUS "checked the desktop files")
