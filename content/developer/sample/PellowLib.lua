-- The script test's sample: sprite animations built in the scene's sixteen objects (getObj)
-- through the PellowLib table. A walking figure follows the arrow keys (the scene's virtual
-- keys 0 to 3, up, right, down, left); six smaller figures in darker clothes circle it, each
-- tinted and facing the way it goes; Space (virtual key 4) pauses and resumes them all.

local SECONDS_PER_CELL = 0.1
local TEXTURE_SIZE = 512
local CELL_SIZE = 128
local WALK_SPEED = 120 -- pixels a second
local RING_RADIUS = 150
local RING_SPEED = 0.8 -- turns a second, in radians
local COMPANIONS = 6

-- A row of the picture per direction, four phases per row, walked there and back.
local DIRECTIONS = { "up", "right", "down", "left" }
local WALK = { 0, 1, 2, 3, 2, 1 }

local key = InputSystem.getVirtualKey(0)
local hero = { obj = getObj(0), x = 336, y = 200 }
local companions = {}
local paused = false
local angle = 0

-- Cuts the picture into chips, replaces the steps with the walk cycle of every direction and
-- names a play range after each direction.
local function build(obj, picture)
    PellowLib.clear(obj)
    PellowLib.addTexture(obj, picture)
    PellowLib.create(obj, TEXTURE_SIZE, CELL_SIZE, SECONDS_PER_CELL)
    PellowLib.clearAnimationDataList(obj)
    for row = 0, #DIRECTIONS - 1 do
        local first = PellowLib.getAnimationDataCount(obj)
        for _, phase in ipairs(WALK) do
            PellowLib.addAnimationData(obj, row * 4 + phase, SECONDS_PER_CELL)
        end
        local range = PellowLib.addPlayRangeData(obj, first, first + #WALK - 1)
        PellowLib.setPlayRangeName(obj, range, DIRECTIONS[row + 1])
    end
    PellowLib.setFPS(obj, 60)
    PellowLib.setLoopPlay(obj, true)
end

-- Turns a figure (1 up, 2 right, 3 down, 4 left) and walks it in the play range of that way.
local function face(figure, facing)
    if figure.facing ~= facing then
        figure.facing = facing
        PellowLib.applyPlayRangeDataFromName(figure.obj, DIRECTIONS[facing])
        if not paused then
            PellowLib.play(figure.obj)
        end
    end
end

build(hero.obj, "sample/tomla.png")
face(hero, 3)

for i = 1, COMPANIONS do
    local figure = { obj = getObj(i), x = 0, y = 0 }
    build(figure.obj, "sample/tomla_d.png")
    local shade = (i - 1) / (COMPANIONS - 1)
    PellowLib.AnimationData.setColor(figure.obj, -1, 1, 0.6 + 0.4 * shade, 1 - 0.5 * shade, 1)
    PellowLib.AnimationData.setDrawScale(figure.obj, -1, 0.5, 0.5)
    companions[i] = figure
end

-- The figures of the ring: evenly spread around the hero, walking their circle.
local function placeCompanions()
    local hx, hy = hero.x + CELL_SIZE / 2, hero.y + CELL_SIZE / 2
    for i, figure in ipairs(companions) do
        local a = angle + (i - 1) * 2 * math.pi / COMPANIONS
        figure.x = hx + RING_RADIUS * math.cos(a) - CELL_SIZE / 4
        figure.y = hy + RING_RADIUS * math.sin(a) - CELL_SIZE / 4
        -- Moving along the circle: the direction of travel is the tangent.
        local dx, dy = -math.sin(a), math.cos(a)
        if math.abs(dx) > math.abs(dy) then
            face(figure, dx > 0 and 2 or 4)
        else
            face(figure, dy > 0 and 3 or 1)
        end
    end
end

local function each(action)
    action(hero.obj)
    for _, figure in ipairs(companions) do
        action(figure.obj)
    end
end

placeCompanions()

function update(frameTime)
    local seconds = tonumber(frameTime) or 0
    if InputSystem.isPush(key, 4) then
        paused = not paused
        each(paused and PellowLib.pause or PellowLib.play)
    end
    if not paused then
        local step = WALK_SPEED * seconds
        if InputSystem.isPress(key, 0) then
            hero.y = hero.y - step
            face(hero, 1)
        elseif InputSystem.isPress(key, 1) then
            hero.x = hero.x + step
            face(hero, 2)
        elseif InputSystem.isPress(key, 2) then
            hero.y = hero.y + step
            face(hero, 3)
        elseif InputSystem.isPress(key, 3) then
            hero.x = hero.x - step
            face(hero, 4)
        end
        angle = angle + RING_SPEED * seconds
        placeCompanions()
    end
    each(function(obj) PellowLib.update(obj, seconds) end)
end

function draw()
    for _, figure in ipairs(companions) do
        if figure.y < hero.y then
            PellowLib.draw(figure.obj, figure.x, figure.y)
        end
    end
    PellowLib.draw(hero.obj, hero.x, hero.y)
    for _, figure in ipairs(companions) do
        if figure.y >= hero.y then
            PellowLib.draw(figure.obj, figure.x, figure.y)
        end
    end
end
