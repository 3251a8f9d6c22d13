-- A spike trap: whoever ends a turn on it takes a fixed damage, once; then the trap is spent
-- (no turns left) and leaves the floor. Every turn of its own ends at once.
Lua.require("Script.Lib.Actor.Defeat")

local SPIKE_DAMAGE = 3

local me = nil

function Landform.initialize(l)
    me = l
    Landform.setName(l, "トゲの罠")
    Landform.setLandformID(l, Landform.LandformIDs.TrapTag)
    Landform.Status.setActorStayable(l, true)
    Landform.Status.setItemStayable(l, true)
end

-- The turn controller enters the trap's turn when an actor ends its turn on it.
function Landform.onEnterTurn()
    local x, y = Landform.getCellPoint(me)
    local victim = Dungeon.checkActorInCell(x, y, false)
    if victim ~= nil and Landform.Status.getTurnLeft(me) ~= 0 then
        Dungeon.addLogMessage("トゲが飛び出した！")
        DamageCalculate.setFixedDamageParam(victim, -SPIKE_DAMAGE)
        DamageCalculate.execute(victim, 0, nil, "トゲの罠")
        Actor.Defeat.afterBlow(victim, nil, "トゲの罠")
        Landform.Status.setTurnLeft(me, 1)
    end
end

function Landform.onTurn()
    Landform.endTurn(me)
end

function Landform.onExitTurn()
end
