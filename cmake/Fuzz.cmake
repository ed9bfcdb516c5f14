# Fuzz targets are libFuzzer programs. They are built with clang in a build folder of their own
# (<build>/fuzz), where every library is compiled with coverage instrumentation and the address and
# undefined-behaviour sanitizers, so the fuzzer is guided by the code it drives, not only by its own entry.
# The main build builds that folder and gives each target a short deterministic run in the test suite.
#
#   trivvets_fuzz_target(config_table SOURCES fuzz/ConfigTableFuzz.cpp DEPS services
#                        [SEEDS fuzz/seeds/config_table] [RUNS 20000] [MAX_LEN 4096])
#
# makes the program fuzz_config_table (build/fuzz/bin/) and the test Fuzz.config_table. SEEDS is a folder of
# starting inputs, read but never written. The test runs the target in a scratch folder of its own (its working
# folder and TMPDIR) and fails when the target leaves anything there.
option(TRIVVETS_FUZZ "Internal: this build folder is the clang fuzz build" OFF)
find_program(TRIVVETS_CLANGXX NAMES clang++ clang++-14)
find_program(TRIVVETS_CLANG NAMES clang clang-14)
# Sanitizer builds skip the fuzzers: those are sanitizer builds already and would only be built again.
set(fuzzers_default OFF)
if(TRIVVETS_CLANGXX AND TRIVVETS_CLANG AND NOT TRIVVETS_SANITIZE AND NOT TRIVVETS_FUZZ
   AND NOT DEFINED CACHE{TRIVVETS_FUZZERS})
  # clang without its libFuzzer runtime cannot link a target: say so instead of failing the build.
  set(probe ${PROJECT_BINARY_DIR}/CMakeFiles/fuzz-probe)
  file(WRITE ${probe}.cpp "extern \"C\" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }\n")
  execute_process(COMMAND ${TRIVVETS_CLANGXX} -fsanitize=fuzzer,address,undefined ${probe}.cpp -o ${probe}
                  RESULT_VARIABLE probe_result OUTPUT_QUIET ERROR_QUIET)
  if(probe_result EQUAL 0)
    set(fuzzers_default ON)
  else()
    message(STATUS "clang cannot link libFuzzer programs (scripts/install-deps.sh installs its runtime): no fuzz targets")
  endif()
endif()
option(TRIVVETS_FUZZERS "Build the fuzz targets with clang and run each briefly in the test suite" ${fuzzers_default})
if(TRIVVETS_FUZZ)
  set(TRIVVETS_FUZZ_BIN ${PROJECT_BINARY_DIR}/bin)
else()
  set(TRIVVETS_FUZZ_BIN ${PROJECT_BINARY_DIR}/fuzz/bin)
endif()

if(TRIVVETS_FUZZ)
  # clang 14's function-type check cannot compile some of our Lua C functions ("difference across sections").
  set(fuzz_sanitizers -fsanitize=address,undefined -fno-sanitize=function -fno-sanitize-recover=all
                      -fno-omit-frame-pointer)
  add_compile_options(-fsanitize=fuzzer-no-link ${fuzz_sanitizers})
  add_link_options(${fuzz_sanitizers})
endif()

# The main build's view of the fuzz build: configured and built as one step of the main build.
function(trivvets_add_fuzz_build)
  if(NOT TRIVVETS_FUZZERS OR TRIVVETS_FUZZ OR NOT TRIVVETS_TESTS)
    return()
  endif()
  include(ExternalProject)
  ExternalProject_Add(fuzzers
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${PROJECT_BINARY_DIR}/fuzz
    CMAKE_ARGS -DTRIVVETS_FUZZ=ON -DTRIVVETS_FUZZERS=OFF -DTRIVVETS_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo
               -DCMAKE_CXX_COMPILER=${TRIVVETS_CLANGXX} -DCMAKE_C_COMPILER=${TRIVVETS_CLANG}
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON
    USES_TERMINAL_BUILD ON)
endfunction()

function(trivvets_fuzz_target name)
  cmake_parse_arguments(ARG "" "SEEDS;RUNS;MAX_LEN" "SOURCES;DEPS" ${ARGN})
  if(TRIVVETS_FUZZ)
    add_executable(fuzz_${name} ${ARG_SOURCES})
    target_link_libraries(fuzz_${name} PRIVATE ${ARG_DEPS})
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
    set_target_properties(fuzz_${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${TRIVVETS_FUZZ_BIN})
  elseif(TRIVVETS_FUZZERS)
    if(NOT ARG_RUNS)
      set(ARG_RUNS 20000)
    endif()
    if(NOT ARG_MAX_LEN)
      set(ARG_MAX_LEN 4096)
    endif()
    # -len_control=0: inputs up to max_len from the start (by default the length limit grows slowly from short
    # inputs, and a short run never reaches long ones).
    set(args -runs=${ARG_RUNS} -max_total_time=60 -seed=1 -max_len=${ARG_MAX_LEN} -len_control=0)
    if(ARG_SEEDS)
      file(GLOB seeds CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_SEEDS}/*)
      if(seeds)
        list(JOIN seeds "," seed_list)
        list(APPEND args -seed_inputs=${seed_list})
      endif()
    endif()
    list(JOIN args "|" joined)
    add_test(NAME Fuzz.${name} COMMAND ${CMAKE_COMMAND} -DFUZZER=${TRIVVETS_FUZZ_BIN}/fuzz_${name} "-DARGS=${joined}"
                                       -P ${PROJECT_SOURCE_DIR}/cmake/RunFuzz.cmake)
    set_tests_properties(Fuzz.${name} PROPERTIES TIMEOUT 120)
  endif()
endfunction()
