-- Turn 1000 on a floor: the meltdown ends the expedition. The result takes the meltdown outcome
-- (its cause and background), the screen flashes white and the player falls; once no action
-- runs, the floor ends the expedition as for any fallen player.
Game.Action = Game.Action or {}

local FLASH_FRAMES = 60

local owner = nil
local frame = 0

function Game.Action.initialize(actor, target)
    owner = actor
end

function Game.Action.startAction()
    frame = 0
    Game.Setting.Result.setMeltdown(true)
    Dungeon.addLogMessage("<2:COLOR>坑道の奥で火が噴き上がった！</COLOR>")
    Dungeon.Effect.addScreenEffect("meltdown", FLASH_FRAMES, 100, "white")
end

-- The player falls once the flash has run.
function Game.Action.updateAction(dt)
    frame = frame + 1
    if frame < FLASH_FRAMES then
        return true
    end
    if owner ~= nil then
        Actor.Status.setLife(owner, 0)
    end
    return false
end

function Game.Action.drawAction()
end

function Game.Action.endAction()
    owner = nil
end
