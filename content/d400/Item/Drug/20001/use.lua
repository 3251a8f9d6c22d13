-- 失敗作 drunk: the failed mixture does the drinker no good; it leaves her confused for a few
-- turns (an actor safe from confusion shrugs it off).
Lua.require("Script.Lib.Item.Use")

local CONFUSION = 1
local TURNS = 5

Item.Use.install("を飲んだ。", function(drinker, item)
    if Actor.Condition.addCondition(drinker, CONFUSION, TURNS) then
        Dungeon.addLogMessage(Actor.getName(drinker) .. "は混乱した。")
    else
        Dungeon.addLogMessage("何も起こらなかった。")
    end
end)
