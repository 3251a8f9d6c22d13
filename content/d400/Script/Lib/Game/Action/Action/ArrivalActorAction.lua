-- An enemy appears: the arrival keeps it hidden for 20 frames, then its body fades in over ten
-- more.
Game.Action = {}

local HIDDEN = 20
local FRAMES = 30
local actor = nil
local frame = 0

local function setAlpha(alpha)
    PellowLib.AnimationData.setColor(Actor.getBasicAnimation(actor), -1, 1, 1, 1, alpha)
end

function Game.Action.initialize(owner)
    actor = owner
end

function Game.Action.startAction()
    frame = 0
    setAlpha(0)
end

function Game.Action.updateAction(dt)
    frame = frame + 1
    setAlpha(math.max(frame - HIDDEN, 0) / (FRAMES - HIDDEN))
    return frame < FRAMES
end

function Game.Action.drawAction()
end

function Game.Action.endAction()
    setAlpha(1)
end
