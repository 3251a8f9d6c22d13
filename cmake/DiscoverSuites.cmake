# Run by a test suite's build (tavrin_test with TAVRIN_TEST_PER_SUITE): lists the executable's
# tests and writes one ctest test a test suite ("Suite", run with --gtest_filter=Suite.*) to
# CTEST_FILE, with the given properties. A suite's COST grows with its number of tests, so that
# in a fresh tree, with no record of earlier runs, the larger suites start first.
# Inputs: TEST_EXECUTABLE, WORKING_DIR, PROPERTIES (a list), DEFAULT_TIMEOUT, CTEST_FILE.
cmake_minimum_required(VERSION 3.20)

execute_process(
  COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests
  WORKING_DIRECTORY "${WORKING_DIR}"
  TIMEOUT 60
  OUTPUT_VARIABLE output
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "Cannot list the tests of ${TEST_EXECUTABLE} (${result}):\n${output}")
endif()

# Only the names matter: the comments gtest prints after typed and value-parameterized tests
# may hold characters that a CMake list would take apart.
string(REGEX REPLACE "#[^\n]*" "" output "${output}")
string(REPLACE "\n" ";" lines "${output}")
set(suites "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([A-Za-z_][A-Za-z0-9_/]*)\\.[ ]*$")
    set(suite "${CMAKE_MATCH_1}")
    list(APPEND suites "${suite}")
    set(count_${suite} 0)
  elseif(line MATCHES "^  [A-Za-z_]" AND suite)
    math(EXPR count_${suite} "${count_${suite}} + 1")
  endif()
endforeach()

# A COST or TIMEOUT among the properties is a test's: the suite's is that times its number of
# tests. A suite without a TIMEOUT gives each of its tests DEFAULT_TIMEOUT seconds.
function(take_property name default)
  set(value ${default})
  list(FIND PROPERTIES ${name} at)
  if(at GREATER -1)
    math(EXPR value_at "${at} + 1")
    list(GET PROPERTIES ${value_at} value)
    list(REMOVE_AT PROPERTIES ${value_at} ${at})
  endif()
  set(${name}_per_test ${value} PARENT_SCOPE)
  set(PROPERTIES "${PROPERTIES}" PARENT_SCOPE)
endfunction()
take_property(COST 1)
take_property(TIMEOUT ${DEFAULT_TIMEOUT})
set(script "")
foreach(suite IN LISTS suites)
  if(suite MATCHES "^DISABLED_")
    continue()
  endif()
  set(properties WORKING_DIRECTORY "[==[${WORKING_DIR}]==]" ${PROPERTIES})
  math(EXPR cost "${COST_per_test} * ${count_${suite}}")
  math(EXPR timeout "${TIMEOUT_per_test} * ${count_${suite}}")
  list(APPEND properties COST ${cost} TIMEOUT ${timeout})
  list(JOIN properties " " properties)
  string(APPEND script
    "add_test([==[${suite}]==] [==[${TEST_EXECUTABLE}]==] [==[--gtest_filter=${suite}.*]==])\n"
    "set_tests_properties([==[${suite}]==] PROPERTIES ${properties})\n")
endforeach()
file(WRITE "${CTEST_FILE}" "${script}")
