-- An actor takes damage: the game pushes this action for every hit, and it is the hook of the
-- hit. It raises the actor's "onDamage" event (which wakes a dozing or sleeping actor, wears
-- down an armour, ends a shelter, ...) and its body flashes red for a few frames. The damage
-- result comes as the second argument; a miss does not flash. A felled actor's action never
-- starts: the blow that felled it raises its events (Script/Lib/Actor/Defeat.lua).
Game.Action = {}

local FRAMES = 8
local actor = nil
local hit = true
local damage = nil
local frame = 0

local function tint(green, blue)
    PellowLib.AnimationData.setColor(Actor.getBasicAnimation(actor), -1, 1, green, blue, 1)
end

function Game.Action.initialize(owner, result)
    actor = owner
    hit = result ~= nil
    damage = result
end

-- The event is raised here, on the game's own thread, not in initialize, which runs while the
-- action is prepared beside the game.
function Game.Action.startAction()
    frame = 0
    if actor ~= nil and Actor.isAlive(actor) then
        Actor.callEvent(actor, "onDamage", damage)
    end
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
