# cmake -DSOURCE=<fixture> -DBINARY=<folder> -DCASE=<case> -DGENERATOR=<generator>
#       -DCOMPILER=<c++ compiler> -DTAVRIN_CMAKE_DIR=<cmake folder> -P BuildFixture.cmake
# Configures and builds the fixture from scratch and prints what happened; the tests match
# the compiler's or CMake's message in the output.
file(REMOVE_RECURSE "${BINARY}")
execute_process(
  COMMAND "${CMAKE_COMMAND}" -S "${SOURCE}" -B "${BINARY}" -G "${GENERATOR}" -DCASE=${CASE}
          "-DCMAKE_CXX_COMPILER=${COMPILER}" "-DTAVRIN_CMAKE_DIR=${TAVRIN_CMAKE_DIR}"
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
message(NOTICE "${output}")
if(NOT result EQUAL 0)
  message(NOTICE "fixture: configuration failed")
  return()
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" --build "${BINARY}" RESULT_VARIABLE result
                OUTPUT_VARIABLE output ERROR_VARIABLE output)
message(NOTICE "${output}")
if(result EQUAL 0)
  message(NOTICE "fixture: built")
else()
  message(NOTICE "fixture: build failed")
endif()
