-- The developer floor's folder is the demo dungeon's: its music and its resource folder, where
-- the floor plans and the loading screen's name are found.
Lua.dofile("Dungeon/T01/Setup.lua")
