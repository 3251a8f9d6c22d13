# Helpers shared by every module's CMakeLists.txt.
include("${CMAKE_CURRENT_LIST_DIR}/Tiers.cmake")

set(TAVRIN_WARNINGS -Wall -Wextra)
# Clang checks the lock annotations (engine/thread/ThreadSafety.h): a forgotten lock is an error.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  list(APPEND TAVRIN_WARNINGS -Wthread-safety -Werror=thread-safety)
endif()

# A compiler cache shared by every build tree and every clone on this machine: paths are
# hashed relative to the source folder, so a fresh clone reuses what another one compiled.
find_program(TAVRIN_CCACHE ccache)
if(TAVRIN_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  set(launcher ${CMAKE_COMMAND} -E env CCACHE_BASEDIR=${CMAKE_SOURCE_DIR} CCACHE_NOHASHDIR=1
      ${TAVRIN_CCACHE})
  set(CMAKE_C_COMPILER_LAUNCHER ${launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${launcher})
endif()
if(TAVRIN_SANITIZE STREQUAL "address")
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
  # With the fuzz targets, one tree serves the tests and the fuzzers: every object carries the
  # fuzzer's coverage hooks (the sanitizer runtime answers them where libFuzzer is not linked),
  # so a fuzz target links the libraries it reads instead of compiling their sources again.
  if(TAVRIN_BUILD_FUZZ)
    add_compile_options(-fsanitize=fuzzer-no-link)
  endif()
elseif(TAVRIN_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
elseif(NOT TAVRIN_SANITIZE STREQUAL "")
  message(FATAL_ERROR "TAVRIN_SANITIZE must be address, thread or empty")
endif()

# Batch compilation: with TAVRIN_UNITY, the sources of each library and test suite are compiled
# a batch at a time, so the headers that every source of a module shares are parsed once per
# batch instead of once per source. It is CI's cold-build setting; a developer's tree compiles
# source by source. The batch files include their sources by paths relative to themselves, so
# the compiler cache sees the same text in every clone.
option(TAVRIN_UNITY "Compile libraries and test suites in batches of sources" OFF)
set(TAVRIN_UNITY_BATCH 12 CACHE STRING "Sources per batch with TAVRIN_UNITY")
# Sources that cannot share a batch with their neighbours (their own compile definitions, or
# file-local names that another source of the module also defines).
include("${CMAKE_CURRENT_LIST_DIR}/UnityExclusions.cmake")

# tavrin_unity_sources(<out-var> <target> <sources...>): the sources to give the target.
function(tavrin_unity_sources out target)
  set(srcs ${ARGN})
  if(NOT TAVRIN_UNITY)
    set(${out} ${srcs} PARENT_SCOPE)
    return()
  endif()
  list(SORT srcs)
  set(result "")
  set(batch "")
  set(index 0)
  set(count 0)
  set(dir "${CMAKE_CURRENT_BINARY_DIR}/unity_${target}")
  foreach(src IN LISTS srcs)
    file(RELATIVE_PATH rel_to_root "${CMAKE_SOURCE_DIR}" "${src}")
    set(excluded FALSE)
    foreach(entry IN LISTS TAVRIN_UNITY_EXCLUDED)
      # An entry ending in "/" names a whole folder.
      string(FIND "${rel_to_root}" "${entry}" at)
      if(rel_to_root STREQUAL entry OR (entry MATCHES "/$" AND at EQUAL 0))
        set(excluded TRUE)
      endif()
    endforeach()
    if(excluded)
      list(APPEND result "${src}")
      continue()
    endif()
    file(RELATIVE_PATH rel "${dir}" "${src}")
    string(APPEND batch "#include \"${rel}\"\n")
    math(EXPR count "${count} + 1")
    if(count EQUAL TAVRIN_UNITY_BATCH)
      file(CONFIGURE OUTPUT "${dir}/batch_${index}.cpp" CONTENT "${batch}" @ONLY)
      list(APPEND result "${dir}/batch_${index}.cpp")
      math(EXPR index "${index} + 1")
      set(batch "")
      set(count 0)
    endif()
  endforeach()
  if(batch)
    file(CONFIGURE OUTPUT "${dir}/batch_${index}.cpp" CONTENT "${batch}" @ONLY)
    list(APPEND result "${dir}/batch_${index}.cpp")
  endif()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# Adds every folder matching the pattern that holds a CMakeLists.txt.
function(tavrin_add_subdirectories pattern)
  file(GLOB dirs LIST_DIRECTORIES true "${CMAKE_SOURCE_DIR}/${pattern}")
  list(SORT dirs)
  foreach(dir IN LISTS dirs)
    if(IS_DIRECTORY "${dir}" AND EXISTS "${dir}/CMakeLists.txt")
      get_property(done GLOBAL PROPERTY TAVRIN_ADDED_DIRS)
      if(NOT dir IN_LIST done)
        set_property(GLOBAL APPEND PROPERTY TAVRIN_ADDED_DIRS "${dir}")
        file(RELATIVE_PATH rel "${CMAKE_SOURCE_DIR}" "${dir}")
        add_subdirectory("${dir}" "${CMAKE_BINARY_DIR}/${rel}")
      endif()
    endif()
  endforeach()
endfunction()

# tavrin_library(NAME [DEPS libs...] [EXCLUDE patterns...])
# A static library of every .cpp below the calling folder (sub-folders included),
# except folders that hold their own CMakeLists.txt; a folder of headers only gives an
# interface library. Includes are written from the repository root ("engine/thread/Event.h"),
# but a library exposes only its own folder: its include root in the build tree holds one
# link, at the folder's own path, to the folder. So a source sees the headers of its own
# library and of the libraries it links (DEPS, and theirs), and a header of any other
# library is "No such file". tavrin_finish refuses a link to a higher tier.
function(tavrin_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  # Sub-folders with a CMakeLists.txt of their own are modules of their own.
  file(GLOB_RECURSE nested LIST_DIRECTORIES false "${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt")
  foreach(list_file IN LISTS nested)
    get_filename_component(nested_dir "${list_file}" DIRECTORY)
    list(FILTER srcs EXCLUDE REGEX "^${nested_dir}/")
  endforeach()
  foreach(pattern IN LISTS ARG_EXCLUDE)
    list(FILTER srcs EXCLUDE REGEX "${pattern}")
  endforeach()
  file(RELATIVE_PATH rel "${CMAKE_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}")
  set(surface "${CMAKE_BINARY_DIR}/include/${name}")
  get_filename_component(parent "${surface}/${rel}" DIRECTORY)
  file(MAKE_DIRECTORY "${parent}")
  file(CREATE_LINK "${CMAKE_CURRENT_SOURCE_DIR}" "${surface}/${rel}" SYMBOLIC)
  if(srcs)
    tavrin_unity_sources(srcs ${name} ${srcs})
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC "${surface}")
    target_compile_options(${name} PRIVATE ${TAVRIN_WARNINGS})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE "${surface}")
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
  set_property(GLOBAL APPEND PROPERTY TAVRIN_LIBRARY_TARGETS ${name})
endfunction()

# One ctest test a test suite instead of one a test: each test is a process of its own otherwise,
# and the sanitizers' start and leak check at exit cost more than most tests (CI's setting; a
# developer's tree keeps one ctest test a test, so that `ctest -R Suite.Test` picks one).
option(TAVRIN_TEST_PER_SUITE "Run each test suite as one ctest test, in one process" OFF)
# With TAVRIN_TEST_PER_SUITE, a suite's timeout is this (or its TIMEOUT) times its number of tests.
set(TAVRIN_TEST_TIMEOUT 300 CACHE STRING "Seconds for each test of a suite with TAVRIN_TEST_PER_SUITE")
set(TAVRIN_CMAKE_DIR "${CMAKE_CURRENT_LIST_DIR}")

# tavrin_test(NAME [LIBS libs...] [TSAN] [TIMEOUT seconds])
# One test executable of every .cpp in the calling folder, with the shared test main.
# TSAN marks a thread-heavy suite that CI also runs under ThreadSanitizer. TIMEOUT gives the
# suite's tests more than ctest's default, for suites that play whole runs of the game, and
# starts them before the others.
function(tavrin_test name)
  cmake_parse_arguments(ARG "TSAN" "TIMEOUT" "LIBS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  if(NOT srcs)
    message(STATUS "${name}: no test sources yet")
    return()
  endif()
  tavrin_unity_sources(srcs ${name} ${srcs})
  add_executable(${name} ${srcs})
  target_compile_options(${name} PRIVATE ${TAVRIN_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} tavrin_test_support GTest::gtest GTest::gmock)
  # One label per suite: a list here would be split apart by the discovery step.
  set(label unit)
  if(ARG_TSAN)
    set(label tsan)
    set_property(GLOBAL APPEND PROPERTY TAVRIN_TSAN_TARGETS ${name})
  endif()
  # The test main selects the headless back end and SDL's dummy drivers itself.
  set(properties LABELS ${label})
  if(ARG_TIMEOUT)
    # COST: such a suite's tests start first even in a tree with no record of earlier runs (a
    # fresh clone), so that on few cores the longest ones do not run alone at the end.
    list(APPEND properties TIMEOUT ${ARG_TIMEOUT} COST ${ARG_TIMEOUT})
  endif()
  if(TAVRIN_TEST_PER_SUITE)
    set(base "${CMAKE_CURRENT_BINARY_DIR}/${name}_suites")
    add_custom_command(TARGET ${name} POST_BUILD
      BYPRODUCTS "${base}.cmake"
      COMMAND "${CMAKE_COMMAND}" -D "TEST_EXECUTABLE=$<TARGET_FILE:${name}>"
              -D "WORKING_DIR=${CMAKE_CURRENT_BINARY_DIR}" -D "PROPERTIES=${properties}"
              -D "DEFAULT_TIMEOUT=${TAVRIN_TEST_TIMEOUT}"
              -D "CTEST_FILE=${base}.cmake" -P "${TAVRIN_CMAKE_DIR}/DiscoverSuites.cmake"
      VERBATIM)
    file(WRITE "${base}_include.cmake"
      "if(EXISTS \"${base}.cmake\")\n  include(\"${base}.cmake\")\n"
      "else()\n  add_test(${name}_NOT_BUILT ${name}_NOT_BUILT)\nendif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${base}_include.cmake")
  else()
    gtest_discover_tests(${name}
      WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}"
      PROPERTIES ${properties}
      DISCOVERY_TIMEOUT 60)
  endif()
endfunction()

# tavrin_bench(NAME [LIBS libs...]): a Google Benchmark program of the calling folder's given sources.
function(tavrin_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE "${CMAKE_SOURCE_DIR}")
  target_compile_options(${name} PRIVATE ${TAVRIN_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark)
  set_property(GLOBAL APPEND PROPERTY TAVRIN_BENCH_TARGETS ${name})
endfunction()

# tavrin_fuzz(NAME SOURCES ... LIBS ...): a libFuzzer target; CI runs each for a short time.
function(tavrin_fuzz name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE "${CMAKE_SOURCE_DIR}")
  target_compile_options(${name} PRIVATE ${TAVRIN_WARNINGS} -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  set_property(GLOBAL APPEND PROPERTY TAVRIN_FUZZ_TARGETS ${name})
endfunction()

# A library of a tier that links a library of a higher tier stops the configuration: with
# the link, the higher tier's headers would compile.
function(tavrin_check_link_tiers libraries)
  set(problems "")
  foreach(library IN LISTS libraries)
    get_target_property(dir ${library} SOURCE_DIR)
    file(RELATIVE_PATH rel "${CMAKE_SOURCE_DIR}" "${dir}")
    tier_of("${rel}/" own)
    if(own EQUAL -1)
      continue()
    endif()
    get_target_property(deps ${library} INTERFACE_LINK_LIBRARIES)
    foreach(dep IN LISTS deps)
      if(NOT dep IN_LIST libraries)
        continue()
      endif()
      get_target_property(dep_dir ${dep} SOURCE_DIR)
      file(RELATIVE_PATH dep_rel "${CMAKE_SOURCE_DIR}" "${dep_dir}")
      tier_of("${dep_rel}/" other)
      if(other GREATER own OR other EQUAL -1)
        string(APPEND problems "${library} (${rel}) links ${dep} (${dep_rel}) of a higher tier or of none\n")
      endif()
    endforeach()
  endforeach()
  if(problems)
    message(FATAL_ERROR "Links against the tiers of the design:\n${problems}")
  endif()
endfunction()

# Aggregate targets: tsan_tests, all_benchmarks, all_fuzzers, all_libraries.
function(tavrin_finish)
  get_property(libraries GLOBAL PROPERTY TAVRIN_LIBRARY_TARGETS)
  tavrin_check_link_tiers("${libraries}")
  add_custom_target(all_libraries)
  foreach(library IN LISTS libraries)
    get_target_property(type ${library} TYPE)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      add_dependencies(all_libraries ${library})
    endif()
  endforeach()
  get_property(tsan GLOBAL PROPERTY TAVRIN_TSAN_TARGETS)
  add_custom_target(tsan_tests)
  if(tsan)
    add_dependencies(tsan_tests ${tsan})
  endif()
  get_property(fuzz GLOBAL PROPERTY TAVRIN_FUZZ_TARGETS)
  add_custom_target(all_fuzzers)
  if(fuzz)
    add_dependencies(all_fuzzers ${fuzz})
  endif()
  file(WRITE "${CMAKE_BINARY_DIR}/fuzz_targets.txt" "${fuzz}")
  get_property(bench GLOBAL PROPERTY TAVRIN_BENCH_TARGETS)
  add_custom_target(all_benchmarks)
  if(bench)
    add_dependencies(all_benchmarks ${bench})
  endif()
endfunction()
