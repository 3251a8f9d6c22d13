-- Turn 700 on a floor: the first warning. The player's turn-count event runs this as a scripted
-- action with the player; it writes the warning to the log, tints the screen and ends at once.
Game.Action = Game.Action or {}

function Game.Action.initialize(owner, target)
end

function Game.Action.startAction()
    Dungeon.addLogMessage("<2:COLOR>坑道の奥から地鳴りが響いてくる……。</COLOR>")
    Dungeon.addLogMessage("この階に長く留まるのは危険だ。")
    Dungeon.Effect.addScreenEffect("caution", 30, 30, "yellow")
end

function Game.Action.updateAction(dt)
    return false
end

function Game.Action.drawAction()
end

function Game.Action.endAction()
end
