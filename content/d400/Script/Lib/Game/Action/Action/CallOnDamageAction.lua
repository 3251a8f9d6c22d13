-- An actor takes damage: its body flashes red for a few frames. The damage result comes as the
-- second argument; a miss does not flash.
Game.Action = {}

local FRAMES = 8
local actor = nil
local hit = true
local frame = 0

local function tint(green, blue)
    PellowLib.AnimationData.setColor(Actor.getBasicAnimation(actor), -1, 1, green, blue, 1)
end

function Game.Action.initialize(owner, result)
    actor = owner
    hit = result ~= nil
end

function Game.Action.startAction()
    frame = 0
end

function Game.Action.updateAction(dt)
    frame = frame + 1
    if hit and frame % 4 < 2 then
        tint(0.3, 0.3)
    else
        tint(1, 1)
    end
    return hit and frame < FRAMES
end

function Game.Action.drawAction()
end

function Game.Action.endAction()
    tint(1, 1)
end
