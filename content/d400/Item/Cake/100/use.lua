-- おにぎり eaten: it fills the eater's stomach by FILL (the game's rules cap fullness at its
-- maximum and add what a sign of good digestion gives).
Lua.require("Script.Lib.Item.Use")

local FILL = 50

Item.Use.install("を食べた。", function(eater, item)
    Item.Use.changeStatus(eater, item, "hungerPoint", FILL)
end)
