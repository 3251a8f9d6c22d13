-- The look of an equipped weapon or shield, shared by the demo items' attach scripts, loaded
-- with Lua.require. The item's picture is held beside the body and, for a weapon, a hand grips
-- it; each gets the motions of the actor's body ("Walk_0" .. "Walk_7" and "Sleep", see
-- Script/Lib/Actor/Animation.lua), so that the actor's playMotion moves them with the body.
Item = Item or {}
Item.Attach = Item.Attach or {}

-- The body sheet's frames and timing, as the actor animation library cuts them.
local BODY_FRAME = 128
local WALK_FRAME_TIME = 0.25
local SLEEP_FRAME_TIME = 0.6
-- The item picture is one 48-pixel cell, held at a smaller scale.
local ITEM_CELL = 48
local HELD_SCALE = 0.6
-- The hand is a patch of skin cut from the body sheet: the chin of each frame, below the hair
-- in every direction.
local HAND_LEFT = 59
local HAND_TOP = 44
local HAND_WIDTH = 10
local HAND_HEIGHT = 6

-- Where the held picture's top-left corner sits on the body frame, facing each direction
-- clockwise from north, and while asleep: a weapon in the right hand, a shield on the left arm.
Item.Attach.WEAPON_HOLD = {
    [0] = { 80, 52 }, { 84, 56 }, { 78, 60 }, { 66, 64 }, { 50, 64 }, { 30, 62 }, { 26, 58 }, { 32, 54 },
    sleep = { 92, 88 },
}
Item.Attach.SHIELD_HOLD = {
    [0] = { 26, 58 }, { 30, 62 }, { 48, 64 }, { 62, 66 }, { 78, 62 }, { 84, 58 }, { 78, 56 }, { 60, 54 },
    sleep = { 8, 88 },
}
-- Where the hand sits on the held weapon's grip, from the picture's corner.
local GRIP = { 6, 20 }

-- One motion of two steps on the texture: rectangles {left, top, width, height}, each drawn at
-- `offset` and `scale`.
local function addMotion(animation, texture, name, rectangles, offset, scale, frameTime)
    local first, last
    for _, r in ipairs(rectangles) do
        local chip = PellowLib.addChipData(animation, texture)
        PellowLib.ChipData.setChipRectangle(animation, chip, r[1], r[2], r[3], r[4])
        local step = PellowLib.addAnimationData(animation, chip, frameTime)
        PellowLib.AnimationData.setDrawOffset(animation, step, offset[1], offset[2])
        PellowLib.AnimationData.setDrawScale(animation, step, scale, scale)
        first = first or step
        last = step
    end
    local range = PellowLib.addPlayRangeData(animation, first, last)
    PellowLib.setPlayRangeName(animation, range, name)
end

-- Plays the walking motion the actor faces, looping, as its body does.
local function start(actor, animation)
    PellowLib.applyPlayRangeDataFromName(animation, "Walk_" .. (Actor.Status.getDirection(actor) or 4))
    PellowLib.setLoopPlay(animation, true)
    PellowLib.play(animation)
end

-- Rebuilds `animation` from empty: the picture of fileName held at `hold`. False when the
-- picture cannot be loaded (the animation then stays empty and draws nothing).
function Item.Attach.dressHeld(actor, animation, fileName, hold)
    PellowLib.clear(animation)
    local texture = PellowLib.addTexture(animation, fileName)
    if texture == nil then
        return false
    end
    local cell = { 0, 0, ITEM_CELL, ITEM_CELL }
    for d = 0, 7 do
        addMotion(animation, texture, "Walk_" .. d, { cell, cell }, hold[d], HELD_SCALE, WALK_FRAME_TIME)
    end
    addMotion(animation, texture, "Sleep", { cell, cell }, hold.sleep, HELD_SCALE, SLEEP_FRAME_TIME)
    start(actor, animation)
    return true
end

-- Rebuilds the actor's hand from its body sheet bodyFileName, on the grip of a weapon held at
-- `hold`. The game draws the hand only over an animation laid out as a grid, so the first
-- step is the grid's one cell and the motions follow it.
function Item.Attach.dressHand(actor, bodyFileName, hold)
    local animation = Actor.getHandAnimation(actor)
    PellowLib.clear(animation)
    local texture = PellowLib.addTexture(animation, bodyFileName)
    if texture == nil then
        return false
    end
    PellowLib.create(animation, HAND_WIDTH, HAND_WIDTH, WALK_FRAME_TIME)
    local function at(place)
        return { place[1] + GRIP[1] * HELD_SCALE, place[2] + GRIP[2] * HELD_SCALE }
    end
    for d = 0, 7 do
        local left = d * BODY_FRAME + HAND_LEFT
        local frames = { { left, HAND_TOP, HAND_WIDTH, HAND_HEIGHT },
            { left, BODY_FRAME + HAND_TOP, HAND_WIDTH, HAND_HEIGHT } }
        addMotion(animation, texture, "Walk_" .. d, frames, at(hold[d]), 1.0, WALK_FRAME_TIME)
    end
    local sleeping = { HAND_LEFT, 2 * BODY_FRAME + HAND_TOP, HAND_WIDTH, HAND_HEIGHT }
    addMotion(animation, texture, "Sleep", { sleeping, sleeping }, at(hold.sleep), 1.0, SLEEP_FRAME_TIME)
    start(actor, animation)
    return true
end
