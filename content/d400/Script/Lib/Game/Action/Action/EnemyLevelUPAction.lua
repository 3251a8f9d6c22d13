-- An enemy changes its level, or a lollop turns back: its body blinks white twice. The lollop's
-- condition keeps updating this action after it has answered false and never ends it, so the
-- last frame leaves the body as it was and later updates change nothing.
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
    if frame >= FRAMES then
        return false
    end
    frame = frame + 1
    local alpha = (frame < FRAMES and frame % 8 < 4) and 0.4 or 1
    PellowLib.AnimationData.setColor(Actor.getBasicAnimation(actor), -1, 1, 1, 1, alpha)
    return frame < FRAMES
end

function Game.Action.drawAction()
end

function Game.Action.endAction()
    PellowLib.AnimationData.setColor(Actor.getBasicAnimation(actor), -1, 1, 1, 1, 1)
end
