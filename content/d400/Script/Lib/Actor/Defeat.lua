-- What follows a blow that fells an actor (loaded with Lua.require by the scripts that strike).
-- The game raises no dungeon event by itself: the damage action raises "onDamage" for an actor
-- that lives through a hit, but the action of a felled actor never starts, so the script whose
-- blow fell it raises both events here. A creature that fells the player is named in the
-- expedition's result.
Actor = Actor or {}
Actor.Defeat = Actor.Defeat or {}

-- The dungeons' names, by the folder of their scripts, for the result's "where".
local DUNGEON_NAMES = {
    ["Dungeon/T01/"] = "灰の坑道",
}

local function dungeonName()
    local path = string.gsub(Dungeon.getDungeonScriptFilePath() or "", "\\", "/")
    for folder, name in pairs(DUNGEON_NAMES) do
        if string.sub(path, 1, #folder) == folder then
            return name
        end
    end
    return ""
end

-- The result names who or what felled her and where: "<creature>の攻撃で倒れた" for a blow of a
-- creature, "<damage>の効果で倒れた" for a blow of nobody's (a trap's), on the floor she fell on.
function Actor.Defeat.recordFall(attacker, damageName)
    Game.Setting.Result.setLastFloorNumber(Dungeon.getFloorNumber() or 0)
    Game.Setting.Result.setLastFloorName(dungeonName())
    if attacker ~= nil then
        Game.Setting.Result.setDamageSourceName(Actor.getName(attacker, false) or "")
    else
        Game.Setting.Result.setDamageSourceName("")
    end
    Game.Setting.Result.setDamageName(damageName or "")
end

-- After a blow of attacker (nil for a trap's, then named by damageName) on target: when the
-- target fell, its "onDamage" and "onDead" events, then for the player the result. Answers
-- whether it fell.
function Actor.Defeat.afterBlow(target, attacker, damageName)
    if target == nil or Actor.isAlive(target) then
        return false
    end
    Actor.callEvent(target, "onDamage")
    Actor.callEvent(target, "onDead")
    local player = Dungeon.getPlayer()
    if target == player then
        Actor.Defeat.recordFall(attacker, attacker == nil and damageName or "")
    end
    return true
end
