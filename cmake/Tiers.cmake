# The tiers of the design, from the bottom: platform, engine, game/core, the game model
# (game/data, game/dungeon, game/actor, game/item, game/save, which may include each other),
# game/script, game/scene and game/ui, app. Used by the include check (CheckLayers.cmake)
# and by the build, which refuses a library that links a library of a higher tier.

# The tier of a path relative to the repository root: its number, or -1 when it is in no tier.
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
