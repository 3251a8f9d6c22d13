# cmake -DROOT=<folder> -P CheckLayers.cmake
# Fails when a source below ROOT includes a file of a higher tier than its own (the tiers are
# in Tiers.cmake). Tools, tests, benchmarks and fuzz targets are not checked.
if(NOT ROOT)
  message(FATAL_ERROR "ROOT is not set")
endif()

include("${CMAKE_CURRENT_LIST_DIR}/Tiers.cmake")

file(GLOB_RECURSE sources RELATIVE "${ROOT}" "${ROOT}/platform/*" "${ROOT}/engine/*" "${ROOT}/game/*"
     "${ROOT}/app/*")
list(FILTER sources INCLUDE REGEX "\\.(h|cpp)$")
set(problems "")
foreach(source IN LISTS sources)
  tier_of("${source}" own)
  if(own EQUAL -1)
    string(APPEND problems "${source}: its folder is in no tier; add it to cmake/CheckLayers.cmake\n")
    continue()
  endif()
  file(STRINGS "${ROOT}/${source}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*$" "\\1" included "${line}")
    tier_of("${included}" other)
    if(other GREATER own)
      string(APPEND problems "${source}: includes \"${included}\" of a higher tier\n")
    endif()
  endforeach()
endforeach()

list(LENGTH sources checked)
if(problems)
  message(NOTICE "${problems}")
  message(FATAL_ERROR "Includes against the tiers of the design (listed above)")
endif()
message(STATUS "${checked} sources keep to their tiers")
