-- Sprite helpers shared by the actors' "setup.lua" scripts, loaded with Lua.require.
--
-- A body sheet is 1024 x 384 pixels of 128-pixel frames: column d (0 to 7, the directions
-- clockwise from north) of rows 0 and 1 holds the two walking frames facing d, and row 2 holds
-- the two sleeping frames in columns 0 and 1. From it an actor's body animation gets the
-- motions "Walk_0" .. "Walk_7", which the game plays as "Walk" with the actor's direction, and
-- "Sleep".
--
-- Common texture 3, the condition sheet, is 256 x 320 pixels of 64-pixel frames: five rows of
-- four frames, one row per effect shown over an actor's head, in the order of
-- Actor.Animation.CONDITION_MOTIONS. An actor's set-up gives its condition animation that
-- texture as texture 0; the conditions play these motions on it by name.
Actor = Actor or {}
Actor.Animation = Actor.Animation or {}

local BODY_FRAME = 128
local WALK_FRAME_TIME = 0.25
local SLEEP_FRAME_TIME = 0.6
local CONDITION_FRAME = 64
local CONDITION_FRAME_TIME = 0.15
-- The condition frames are centred over the body frame.
local CONDITION_OFFSET_X = (BODY_FRAME - CONDITION_FRAME) / 2

Actor.Animation.CONDITION_MOTIONS = { "Confusion", "Drunken", "Blind", "Trip", "Unhinged" }

-- Appends one step per frame ({left, top} on the texture, square frames of `size`) and a play
-- range of `name` over them.
local function addMotion(animation, texture, name, frames, size, frameTime, offsetX)
    local first, last
    for _, frame in ipairs(frames) do
        local chip = PellowLib.addChipData(animation, texture)
        PellowLib.ChipData.setChipRectangle(animation, chip, frame[1], frame[2], size, size)
        local step = PellowLib.addAnimationData(animation, chip, frameTime)
        if offsetX ~= 0 then
            PellowLib.AnimationData.setDrawOffset(animation, step, offsetX, 0)
        end
        first = first or step
        last = step
    end
    local range = PellowLib.addPlayRangeData(animation, first, last)
    PellowLib.setPlayRangeName(animation, range, name)
end

-- Builds the body motions from the sheet fileName on an empty animation and starts walking
-- in `direction`. Returns false when the sheet cannot be loaded.
function Actor.Animation.setupBody(animation, fileName, direction)
    PellowLib.clear(animation)
    local texture = PellowLib.addTexture(animation, fileName)
    if texture == nil then
        return false
    end
    for d = 0, 7 do
        local left = d * BODY_FRAME
        local frames = { { left, 0 }, { left, BODY_FRAME } }
        addMotion(animation, texture, "Walk_" .. d, frames, BODY_FRAME, WALK_FRAME_TIME, 0)
    end
    local sleeping = { { 0, 2 * BODY_FRAME }, { BODY_FRAME, 2 * BODY_FRAME } }
    addMotion(animation, texture, "Sleep", sleeping, BODY_FRAME, SLEEP_FRAME_TIME, 0)
    PellowLib.applyPlayRangeDataFromName(animation, "Walk_" .. (direction or 4))
    PellowLib.setLoopPlay(animation, true)
    PellowLib.play(animation)
    return true
end

-- Cuts the condition sheet (the animation's texture 0) into the condition motions, once: an
-- animation that has its motions already, as after a change of look, keeps them. The motions
-- stay stopped until a condition plays one. Returns false when the sheet is missing.
function Actor.Animation.setupConditions(animation)
    if PellowLib.getTextureCount(animation) == 0 then
        return false
    end
    if PellowLib.getPlayRangeDataCount(animation) > 0 then
        return true
    end
    for row, name in ipairs(Actor.Animation.CONDITION_MOTIONS) do
        local top = (row - 1) * CONDITION_FRAME
        local frames = {}
        for column = 0, 3 do
            frames[#frames + 1] = { column * CONDITION_FRAME, top }
        end
        addMotion(animation, 0, name, frames, CONDITION_FRAME, CONDITION_FRAME_TIME,
            CONDITION_OFFSET_X)
    end
    return true
end

-- Dresses the actor: its body from the sheet fileName, facing its direction, and its condition
-- motions. Returns whether the body could be built.
function Actor.Animation.setup(actor, fileName)
    local body = Actor.Animation.setupBody(Actor.getBasicAnimation(actor), fileName,
        Actor.Status.getDirection(actor))
    Actor.Animation.setupConditions(Actor.getConditionAnimation(actor))
    return body
end
