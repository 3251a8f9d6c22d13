-- An enemy changes its level: its body blinks white twice.
Game.Action = {}

local FRAMES = 16
local actor = nil
local frame = 0

function Game.Action.initialize(owner)
    actor = owner
end

function Game.Action.startAction()
    frame = 0
end

function Game.Action.updateAction(dt)
    frame = frame + 1
    local alpha = (frame % 8 < 4) and 0.4 or 1
    PellowLib.setColor(Actor.getBasicAnimation(actor), -1, 1, 1, 1, alpha)
    return frame < FRAMES
end

function Game.Action.drawAction()
end

function Game.Action.endAction()
    PellowLib.setColor(Actor.getBasicAnimation(actor), -1, 1, 1, 1, 1)
end
