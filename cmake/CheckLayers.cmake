# cmake -DROOT=<folder> -P CheckLayers.cmake
# Fails when a source below ROOT includes a file of a higher tier than its own. The tiers,
# from the bottom: platform, engine, game/core, the game model (game/data, game/dungeon,
# game/actor, game/item, game/save, which may include each other), game/script,
# game/scene and game/ui, app. Tools, tests, benchmarks and fuzz targets are not checked.
if(NOT ROOT)
  message(FATAL_ERROR "ROOT is not set")
endif()

# The tier of a path relative to the root: its number, or -1 when it is in no tier.
function(tier_of path out)
  set(tiers
      "platform/" 0 "engine/" 1 "game/core/" 2 "game/data/" 3 "game/dungeon/" 3 "game/actor/" 3
      "game/item/" 3 "game/save/" 3 "game/script/" 4 "game/scene/" 5 "game/ui/" 5 "app/" 6)
  set(result -1)
  list(LENGTH tiers count)
  math(EXPR last "${count} - 1")
  foreach(i RANGE 0 ${last} 2)
    math(EXPR j "${i} + 1")
    list(GET tiers ${i} prefix)
    list(GET tiers ${j} number)
    string(FIND "${path}" "${prefix}" at)
    if(at EQUAL 0)
      set(result ${number})
      break()
    endif()
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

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
