-- The look of an equipped weapon or shield, shared by the demo items' attach scripts, loaded
-- with Lua.require. The item's picture is held in one of the actor's hands and, for a weapon,
-- the fist that grips it is drawn over it; each gets the motions of the actor's body ("Walk_0"
-- .. "Walk_7" and "Sleep", see Script/Lib/Actor/Animation.lua), so that the actor's playMotion
-- moves them with the body.
Item = Item or {}
Item.Attach = Item.Attach or {}

-- The body sheet's frames and timing, as the actor animation library cuts them. The body is
-- drawn 1.2 times its size about the frame's middle; what it holds is placed on that drawing.
local BODY_FRAME = 128
local BODY_SCALE = 1.2
local WALK_FRAME_TIME = 0.25
local SLEEP_FRAME_TIME = 0.6
-- The second walking frame lifts the body, hands and all, by this many sheet pixels.
local WALK_LIFT = 3
-- The item picture is one 48-pixel cell.
local ITEM_CELL = 48
-- The fist is a square of the body sheet cut round the hand.
local FIST = 12

-- How an item is held, facing each direction clockwise from north, and while asleep: `hand`,
-- the point of the hand on the body frame (the player's sheet draws her hands there); `angle`,
-- the way the held picture points on the screen, in degrees clockwise from east; `front`,
-- whether it is drawn over the body (the hand on the near side) rather than behind it.
-- `grip` and `tip` are the points of the picture where the hand holds it and where it points.
Item.Attach.WEAPON_HOLD = {
    scale = 1.2,
    grip = { 11, 37 },
    tip = { 36, 10 },
    [0] = { hand = { 88, 74 }, angle = -65, front = false },
    { hand = { 84, 84 }, angle = -45, front = false },
    { hand = { 86, 84 }, angle = -30, front = true },
    { hand = { 46, 84 }, angle = -120, front = true },
    { hand = { 40, 78 }, angle = -105, front = true },
    { hand = { 44, 68 }, angle = -145, front = true },
    { hand = { 44, 70 }, angle = -150, front = false },
    { hand = { 84, 66 }, angle = -65, front = false },
    sleep = { hand = { 80, 86 }, angle = 170, front = true },
}
Item.Attach.SHIELD_HOLD = {
    scale = 0.7,
    grip = { 24, 24 },
    [0] = { hand = { 40, 74 }, front = true },
    { hand = { 44, 68 }, front = false },
    { hand = { 84, 70 }, front = false },
    { hand = { 84, 68 }, front = false },
    { hand = { 88, 78 }, front = true },
    { hand = { 82, 84 }, front = true },
    { hand = { 42, 84 }, front = true },
    { hand = { 44, 80 }, front = true },
    sleep = { hand = { 36, 100 }, front = false },
}

-- What is held in front is drawn just over the body, the fist (4 over it) over that.
local FRONT_PRIORITY = -2

-- Where a point of the body frame lands in the drawing, from the actor's drawing position.
local function onScreen(x, y)
    local middle = BODY_FRAME / 2
    return middle + (x - middle) * BODY_SCALE, middle + (y - middle) * BODY_SCALE
end

-- The hand of a pose in the body's walking frame `step` (1 or 2), on the screen.
local function handOnScreen(pose, step)
    return onScreen(pose.hand[1], pose.hand[2] - (step - 1) * WALK_LIFT)
end

-- One motion of the body's steps on the texture: each {rectangle = {left, top, width, height},
-- offset = {x, y}} drawn at `scale`, turned by `rotation` degrees, at `priority`.
local function addMotion(animation, texture, name, steps, look, frameTime)
    local first, last
    for _, s in ipairs(steps) do
        local r = s.rectangle
        local chip = PellowLib.addChipData(animation, texture)
        PellowLib.ChipData.setChipRectangle(animation, chip, r[1], r[2], r[3], r[4])
        local step = PellowLib.addAnimationData(animation, chip, frameTime)
        PellowLib.AnimationData.setDrawOffset(animation, step, s.offset[1], s.offset[2])
        PellowLib.AnimationData.setDrawScale(animation, step, look.scale, look.scale)
        PellowLib.AnimationData.setDrawRotationZ(animation, step, look.rotation or 0)
        PellowLib.AnimationData.setPriority(animation, step, look.priority or 0)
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

-- The motions of every pose of `hold` ("Walk_0" .. "Walk_7", then "Sleep"), each pose's two
-- steps built by make(pose, step, frameLeft, frameTop), the corner of the step's body frame.
local function addPoses(animation, texture, hold, make)
    for d = 0, 7 do
        local left = d * BODY_FRAME
        local steps = { make(hold[d], 1, left, 0), make(hold[d], 2, left, BODY_FRAME) }
        addMotion(animation, texture, "Walk_" .. d, steps, steps[1].look, WALK_FRAME_TIME)
    end
    local asleep = make(hold.sleep, 1, 0, 2 * BODY_FRAME)
    addMotion(animation, texture, "Sleep", { asleep, asleep }, asleep.look, SLEEP_FRAME_TIME)
end

-- Rebuilds `animation` from empty: the picture of fileName held at `hold`, its grip on the
-- hand. False when the picture cannot be loaded (the animation then stays empty and draws
-- nothing).
function Item.Attach.dressHeld(actor, animation, fileName, hold)
    PellowLib.clear(animation)
    local texture = PellowLib.addTexture(animation, fileName)
    if texture == nil then
        return false
    end
    local half = ITEM_CELL / 2
    local pointing = hold.tip and math.deg(math.atan2(hold.tip[2] - hold.grip[2], hold.tip[1] - hold.grip[1]))
    addPoses(animation, texture, hold, function(pose, step)
        -- The picture is scaled and turned about its middle; the grip must land on the hand.
        local rotation = pointing and (pose.angle - pointing) or 0
        local turn = math.rad(rotation)
        local gx = (hold.grip[1] - half) * hold.scale
        local gy = (hold.grip[2] - half) * hold.scale
        local hx, hy = handOnScreen(pose, step)
        local cx = hx - (gx * math.cos(turn) - gy * math.sin(turn))
        local cy = hy - (gx * math.sin(turn) + gy * math.cos(turn))
        return {
            rectangle = { 0, 0, ITEM_CELL, ITEM_CELL },
            offset = { cx - half, cy - half },
            look = { scale = hold.scale, rotation = rotation, priority = pose.front and FRONT_PRIORITY or 0 },
        }
    end)
    start(actor, animation)
    return true
end

-- Rebuilds the actor's fist from its body sheet bodyFileName, over the grip of a weapon held
-- at `hold`: the square of each body frame round the hand, drawn where the body draws it. The
-- game draws the fist only over an animation laid out as a grid, so the first step is the
-- grid's one cell and the motions follow it.
function Item.Attach.dressHand(actor, bodyFileName, hold)
    local animation = Actor.getHandAnimation(actor)
    PellowLib.clear(animation)
    local texture = PellowLib.addTexture(animation, bodyFileName)
    if texture == nil then
        return false
    end
    PellowLib.create(animation, FIST, FIST, WALK_FRAME_TIME)
    addPoses(animation, texture, hold, function(pose, step, frameLeft, frameTop)
        local hx, hy = handOnScreen(pose, step)
        local lift = (step - 1) * WALK_LIFT
        return {
            rectangle = { frameLeft + pose.hand[1] - FIST / 2, frameTop + pose.hand[2] - lift - FIST / 2, FIST, FIST },
            offset = { hx - FIST / 2, hy - FIST / 2 },
            look = { scale = BODY_SCALE },
        }
    end)
    start(actor, animation)
    return true
end
