-- Developer floor: the scene selector's "ダンジョン" row and the dungeon chooser start here. It
-- is the demo dungeon's first floor as it stands (its getters, map and set-up), so going down
-- leads on into the demo dungeon.
Lua.dofile("Dungeon/T01/001.lua")
