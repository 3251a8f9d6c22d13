-- What follows a blow that fells an actor (loaded with Lua.require by the scripts that strike).
-- The game raises no dungeon event by itself: the damage action raises "onDamage" for an actor
-- that lives through a hit, but the action of a felled actor never starts, so the script whose
-- blow fell it raises both events here. A player's kill earns her the creature's experience and
-- her levels; a creature that fells the player is named in the expedition's result.
Actor = Actor or {}
Actor.Defeat = Actor.Defeat or {}

local ENEMY = 3

-- The experience she needs in all to reach each level (index: the level).
local LEVEL_EXP = { 0, 10, 25, 45, 70, 100, 140, 190, 250, 320 }
-- What each level adds to her life.
local LIFE_PER_LEVEL = 5

-- The player gains exp; each level reached raises her life and is told in the log.
function Actor.Defeat.gainExperience(player, exp)
    if exp == nil or exp <= 0 then
        return
    end
    local total = (Actor.Status.getEXP(player) or 0) + exp
    Actor.Status.setEXP(player, total)
    local level = Actor.Status.getLevel(player) or 1
    while LEVEL_EXP[level + 1] ~= nil and total >= LEVEL_EXP[level + 1] do
        level = level + 1
        Actor.Status.setLevel(player, level)
        Actor.Status.setMaxLife(player, (Actor.Status.getMaxLife(player) or 0) + LIFE_PER_LEVEL)
        Actor.Status.setLife(player, (Actor.Status.getLife(player) or 0) + LIFE_PER_LEVEL)
        Dungeon.addLogMessage(Actor.getName(player, true) .. "のレベルが" .. level .. "に上がった！")
    end
end

-- The result names who or what felled her: "<creature>の攻撃で倒れた" for a blow of a creature,
-- "<damage>の効果で倒れた" for a blow of nobody's (a trap's). Where she fell is what the floor's
-- arrival recorded (the loading screen's script).
function Actor.Defeat.recordFall(attacker, damageName)
    if attacker ~= nil then
        Game.Setting.Result.setDamageSourceName(Actor.getName(attacker, false) or "")
    else
        Game.Setting.Result.setDamageSourceName("")
    end
    Game.Setting.Result.setDamageName(damageName or "")
end

-- After a blow of attacker (nil for a trap's, then named by damageName) on target: when the
-- target fell, its "onDamage" and "onDead" events, the log's word on a fallen creature, then
-- the experience or the result. Answers whether it fell.
function Actor.Defeat.afterBlow(target, attacker, damageName)
    if target == nil or Actor.isAlive(target) then
        return false
    end
    local player = Dungeon.getPlayer()
    -- Named before its events, which may take it off the floor.
    local name = target ~= player and Actor.getName(target) or nil
    Actor.callEvent(target, "onDamage")
    Actor.callEvent(target, "onDead")
    if target == player then
        Actor.Defeat.recordFall(attacker, attacker == nil and damageName or "")
        return true
    end
    if attacker ~= nil and attacker == player then
        Dungeon.addLogMessage((name or "") .. "を倒した！")
    else
        Dungeon.addLogMessage((name or "") .. "は倒れた。")
    end
    if attacker ~= nil and attacker == player and Actor.getActorType(target) == ENEMY then
        Actor.Defeat.gainExperience(player, Actor.Status.getEXP(target))
    end
    return true
end
