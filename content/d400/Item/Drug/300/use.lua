-- 回復薬 drunk: the drinker gets back up to HEAL life, never above its maximum; the life it
-- regained rises over it as a number.
Lua.require("Script.Lib.Item.Use")

local HEAL = 10

Item.Use.install("を飲んだ。", function(drinker, item)
    local before = Actor.Status.getLife(drinker)
    Item.Use.changeStatus(drinker, item, "life", HEAL)
    local healed = math.floor(Actor.Status.getLife(drinker) - before)
    if healed > 0 then
        Dungeon.Effect.addPopupText(Actor.getUniqueID(drinker), healed)
    end
end)
