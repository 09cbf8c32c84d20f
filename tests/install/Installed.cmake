# The project installed, the way a user or a distribution installs it, and used from there:
#
#   cmake -DBUILD=<build tree> -DSOURCE=<source tree> -DWORK=<scratch folder> -DCHECK=<check>
#         -P tests/install/Installed.cmake
#
# CHECK=destdir: a DESTDIR install of prefix /usr, run in place: the host finds its packages
#   there, and neither it nor any library it loads names the build tree.
# CHECK=sdk: an install into a scratch prefix; examples/sdk built against that prefix with a
#   plain configure and installed beside the suite's packages; the installed host loads it with
#   the suite's: its palette page, its editors, its value list and its verb.
cmake_minimum_required(VERSION 3.25)
foreach(var BUILD SOURCE WORK CHECK)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "Installed.cmake: -D${var}=... is needed")
  endif()
endforeach()
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

# Runs the command; fails the test with its output unless it exits 0. Sets <out> to its output.
function(run out)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT status EQUAL 0)
    string(JOIN " " command ${ARGN})
    message(FATAL_ERROR "${command} failed (${status}):\n${output}")
  endif()
  set(${out} "${output}" PARENT_SCOPE)
endfunction()

function(expect output pattern what)
  if(NOT output MATCHES "${pattern}")
    message(FATAL_ERROR "${what}: expected to match '${pattern}', got:\n${output}")
  endif()
endfunction()

# The installed host, with nothing of the caller's choosing: no package folder from outside.
set(clean ${CMAKE_COMMAND} -E env --unset=QUNLYX_PACKAGE_DIR VCL40_REGISTRY=${WORK}/HKEY_CURRENT_USER.reg)

if(CHECK STREQUAL "destdir")
  run(ignored ${CMAKE_COMMAND} -E env DESTDIR=${WORK}/root ${CMAKE_COMMAND} --install ${BUILD} --prefix /usr)
  set(ide ${WORK}/root/usr/bin/qunlyx-ide)
  run(palette ${clean} ${ide} palette --pages)
  expect("${palette}" "QUNLYX \\(21\\)" "the palette of the host installed in place")
  run(packages ${clean} ${ide} packages)
  expect("${packages}" "${WORK}/root/usr/lib/[^/]+/qunlyx/libqunlyxdsgn.so" "where the installed host loads qunlyxdsgn from")
  # Every library the host loaded is one of the installed files (the scratch folder is inside the
  # build tree, so the build tree's own paths are told apart from it by its lib/ folder).
  string(REGEX MATCHALL "[^ \n]+\\.so" loaded "${packages}")
  foreach(file IN LISTS loaded)
    if(NOT file MATCHES "^${WORK}/root/usr/lib/")
      message(FATAL_ERROR "The installed host loaded ${file}, which it was not installed with:\n${packages}")
    endif()
  endforeach()
  # Each installed program and library finds the others from where it is: its run path is
  # $ORIGIN based, or it has none.
  file(GLOB_RECURSE elves ${WORK}/root/usr/bin/* ${WORK}/root/usr/lib/*.so ${WORK}/root/usr/libexec/*)
  foreach(elf IN LISTS elves)
    run(dynamic readelf -d ${elf})
    string(REGEX MATCHALL "(RPATH|RUNPATH)[^\n]*\\[[^]\n]*\\]" paths "${dynamic}")
    foreach(path IN LISTS paths)
      string(REGEX REPLACE ".*\\[(.*)\\]" "\\1" path "${path}")
      string(REPLACE ":" ";" path "${path}")
      foreach(entry IN LISTS path)
        if(NOT entry MATCHES "^\\$ORIGIN")
          message(FATAL_ERROR "${elf} looks for libraries in ${entry}, outside the installed tree:\n${dynamic}")
        endif()
      endforeach()
    endforeach()
  endforeach()
  # The designer window, from the installed package folder.
  run(gui ${clean} QT_QPA_PLATFORM=offscreen ${ide} gui ${WORK}/root/usr/share/qunlyx/Demo.dfm --screenshot ${WORK}/shots)
  file(GLOB shots ${WORK}/shots/*.png)
  if(NOT shots)
    message(FATAL_ERROR "gui --screenshot of the installed host saved no picture:\n${gui}")
  endif()
elseif(CHECK STREQUAL "sdk")
  set(prefix ${WORK}/prefix)
  run(ignored ${CMAKE_COMMAND} --install ${BUILD} --prefix ${prefix})
  # A plain configure, as the example's author would run it: only the prefix is given.
  run(ignored ${CMAKE_COMMAND} -S ${SOURCE}/examples/sdk -B ${WORK}/tally -DCMAKE_PREFIX_PATH=${prefix})
  run(ignored ${CMAKE_COMMAND} --build ${WORK}/tally)
  run(ignored ${CMAKE_COMMAND} --install ${WORK}/tally --prefix ${prefix})
  set(ide ${clean} ${prefix}/bin/qunlyx-ide --packages qunlyxdsgn,qunlyxdbdsgn,tallydsgn)
  run(palette ${ide} palette --pages)
  expect("${palette}" "QUNLYX \\(21\\).*Tally \\(1\\)" "the palette with the example package")
  run(editors ${ide} editors)
  expect("${editors}" "String +TTally +Measure +TTallyMeasureProperty" "the example's property editor")
  expect("${editors}" "TTally +TTallyEditor" "the example's component editor")
  run(values ${ide} inspect TTally --values Measure)
  expect("${values}" "Measure +String +TTallyMeasureProperty[^\n]*pieces\n +- pieces\n +- boxes\n +- pallets\n"
         "the example's value list")
  run(verbs ${ide} verbs TTally)
  expect("${verbs}" "0: &Reset Count" "the example's verb")
  run(verb ${ide} verb TTally 0 --set Count=5)
  expect("${verb}" "Count = 0 +\\(was 5\\)" "the example's verb run")
  run(packages ${ide} packages)
  expect("${packages}" "tallydsgn +${prefix}/lib/[^/]+/qunlyx/libtallydsgn.so" "where the example package was loaded from")
else()
  message(FATAL_ERROR "Installed.cmake: unknown CHECK=${CHECK}")
endif()
message(STATUS "checked: ${CHECK}")
