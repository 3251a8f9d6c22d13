-- An actor's blow at the cell it faces: a short lunge, and at its height the blow on the actor
-- standing there, if any (the damage calculation decides hit or miss and writes the log). The
-- target is looked up when the blow lands, so an actor that left the cell in between is not hit.
Lua.require("Script.Lib.Actor.Defeat")

Game.Action = Game.Action or {}

local FRAMES = 10
local HIT_FRAME = 5
local LUNGE = 4 -- pixels per frame

-- Steps (dx, dy) of the directions 0 .. 7, clockwise from north.
local STEPS = {
    { 0, -1 }, { 1, -1 }, { 1, 0 }, { 1, 1 }, { 0, 1 }, { -1, 1 }, { -1, 0 }, { -1, -1 },
}

local owner = nil
local frame = 0
local dx, dy = 0, 0

function Game.Action.initialize(actor, target)
    owner = actor
end

function Game.Action.startAction()
    frame = 0
    local step = STEPS[(Actor.Status.getDirection(owner) or 4) % 8 + 1]
    dx, dy = step[1], step[2]
end

local function strike()
    local x, y = Actor.getCellPoint(owner)
    if x == nil or x < 0 then
        return
    end
    local tx, ty = x + dx, y + dy
    -- Mode 1: no blow around a wall's corner.
    if not Dungeon.checkAttackPossible(tx, ty, x, y, 1) then
        return
    end
    local target = Dungeon.checkActorInCell(tx, ty, false)
    if target ~= nil then
        DamageCalculate.setBlowDamageParam(target)
        DamageCalculate.execute(target, 1, owner)
        Actor.Defeat.afterBlow(target, owner)
    end
end

function Game.Action.updateAction(dt)
    if owner == nil then
        return false
    end
    frame = frame + 1
    local reach = frame <= HIT_FRAME and frame or FRAMES - frame
    Actor.setDrawOffset(owner, dx * reach * LUNGE, dy * reach * LUNGE)
    if frame == HIT_FRAME then
        strike()
    end
    return frame < FRAMES
end

function Game.Action.drawAction()
end

function Game.Action.endAction()
    if owner ~= nil then
        Actor.setDrawOffset(owner, 0, 0)
    end
    owner = nil
end
