-- An equipped item burns out what its bearer was about to pick up: the bearer glows orange for a
-- moment and the log says so.
Game.Action = {}

local FRAMES = 12
local actor = nil
local frame = 0

local function tint(green, blue)
    PellowLib.AnimationData.setColor(Actor.getBasicAnimation(actor), -1, 1, green, blue, 1)
end

function Game.Action.initialize(owner)
    actor = owner
end

function Game.Action.startAction()
    frame = 0
    Dungeon.addLogMessage("拾おうとした物が燃え尽きた。")
end

function Game.Action.updateAction(dt)
    frame = frame + 1
    tint(0.6 + 0.4 * frame / FRAMES, frame / FRAMES)
    return frame < FRAMES
end

function Game.Action.drawAction()
end

function Game.Action.endAction()
    tint(1, 1)
end
