# Helpers shared by every module's CMakeLists.txt.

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
elseif(TAVRIN_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
elseif(NOT TAVRIN_SANITIZE STREQUAL "")
  message(FATAL_ERROR "TAVRIN_SANITIZE must be address, thread or empty")
endif()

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
# except folders that hold their own CMakeLists.txt. Include paths start at the repo root.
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
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC "${CMAKE_SOURCE_DIR}")
  target_compile_options(${name} PRIVATE ${TAVRIN_WARNINGS})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  set_property(GLOBAL APPEND PROPERTY TAVRIN_LIBRARY_TARGETS ${name})
endfunction()

# tavrin_test(NAME [LIBS libs...] [TSAN])
# One test executable of every .cpp in the calling folder, with the shared test main.
# TSAN marks a thread-heavy suite that CI also runs under ThreadSanitizer.
function(tavrin_test name)
  cmake_parse_arguments(ARG "TSAN" "" "LIBS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  if(NOT srcs)
    message(STATUS "${name}: no test sources yet")
    return()
  endif()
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
  gtest_discover_tests(${name}
    WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}"
    PROPERTIES LABELS ${label}
    DISCOVERY_TIMEOUT 60)
endfunction()

# tavrin_bench(NAME [LIBS libs...]): a Google Benchmark program of the calling folder's given sources.
function(tavrin_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${TAVRIN_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark)
  set_property(GLOBAL APPEND PROPERTY TAVRIN_BENCH_TARGETS ${name})
endfunction()

# tavrin_fuzz(NAME SOURCES ... LIBS ...): a libFuzzer target; CI runs each for a short time.
function(tavrin_fuzz name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${TAVRIN_WARNINGS} -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  set_property(GLOBAL APPEND PROPERTY TAVRIN_FUZZ_TARGETS ${name})
endfunction()

# Aggregate targets: tsan_tests, all_benchmarks, all_fuzzers, all_libraries.
function(tavrin_finish)
  get_property(libraries GLOBAL PROPERTY TAVRIN_LIBRARY_TARGETS)
  add_custom_target(all_libraries)
  if(libraries)
    add_dependencies(all_libraries ${libraries})
  endif()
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
