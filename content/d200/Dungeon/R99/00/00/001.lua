-- Developer floor of a resumed developer save (LeftShift with a digit in the scene selector):
-- when the save cannot be resumed, the expedition starts afresh here, on the demo dungeon's
-- first floor as it stands.
Lua.dofile("Dungeon/T01/001.lua")
