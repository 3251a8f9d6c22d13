-- Turn 800 on a floor: the last warning before the meltdown at turn 1000. Run like
-- caution700.lua.
Game.Action = Game.Action or {}

function Game.Action.initialize(owner, target)
end

function Game.Action.startAction()
    Dungeon.addLogMessage("<2:COLOR>地鳴りが強くなった！　足元が熱い……！</COLOR>")
    Dungeon.addLogMessage("急いでこの階を離れなければ！")
    Dungeon.Effect.addScreenEffect("caution", 45, 50, "red")
end

function Game.Action.updateAction(dt)
    return false
end

function Game.Action.drawAction()
end

function Game.Action.endAction()
end
