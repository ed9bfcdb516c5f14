# Runs one fuzz target of the test suite in a fresh scratch folder, its working folder and TMPDIR (on tmpfs where
# there is one), and fails when the run fails (the folder stays, with the input that failed) or leaves anything
# behind (removed after it is named).
#   cmake -DFUZZER=path/to/fuzz_x "-DARGS=-runs=10|-seed=1" -P RunFuzz.cmake
string(REPLACE "|" ";" args "${ARGS}")
get_filename_component(name "${FUZZER}" NAME)
string(RANDOM LENGTH 10 tag)
set(scratch "/dev/shm/trivvets-${name}-${tag}")
execute_process(COMMAND ${CMAKE_COMMAND} -E make_directory "${scratch}" RESULT_VARIABLE made ERROR_QUIET)
if(NOT made EQUAL 0)
  set(scratch "/tmp/trivvets-${name}-${tag}")
  file(MAKE_DIRECTORY "${scratch}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E env "TMPDIR=${scratch}" "${FUZZER}" ${args}
                WORKING_DIRECTORY "${scratch}" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${name} failed (${result}); its folder: ${scratch}")
endif()
file(GLOB left LIST_DIRECTORIES true "${scratch}/*" "${scratch}/.*")
file(REMOVE_RECURSE "${scratch}")
if(left)
  message(FATAL_ERROR "${name} left files behind: ${left}")
endif()
