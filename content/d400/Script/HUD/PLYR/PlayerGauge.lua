-- The player's gauge at the top of the floor: the floor, the level and the life with its bar.
-- The dungeon calls setPlayer(player) when the floor is set up or resumed, update(dt) every
-- frame and draw() at the HUD layer while the HUD is shown.

-- The main font draws its letters about ten rows below the pen (level with a list row's bar), so
-- the text's pen sits at the top edge for the letters to stand beside the bar.
local LEFT, TOP = 16, 0
local BAR_LEFT, BAR_TOP, BAR_WIDTH, BAR_HEIGHT = 330, 16, 200, 10
local PINCH = 0.25
-- The gauge stands on a dark band and its text on a black outline, so that it reads wherever she
-- stands: a lamp's core, a lit wall or a light floor can lie under it, as light as the text.
local BAND_LEFT, BAND_TOP, BAND_RIGHT, BAND_BOTTOM = 6, 4, 542, 36
local BAND_ALPHA = 0.7
local OUTLINE = { { -1, -1 }, { 0, -1 }, { 1, -1 }, { -1, 0 }, { 1, 0 }, { -1, 1 }, { 0, 1 }, { 1, 1 } }

local player = nil
local flash = 0

function setPlayer(actor)
    player = actor
end

function update(dt)
    flash = (flash + (tonumber(dt) or 0)) % 1
end

function draw()
    if player == nil then
        return
    end
    local life = math.max(0, math.floor(Actor.Status.getLife(player) or 0))
    local maxLife = math.max(1, math.floor(Actor.Status.getMaxLife(player) or 1))
    local level = Actor.Status.getLevel(player) or 1
    local floor = Dungeon.getFloorNumber() or 0
    local rate = math.min(1, life / maxLife)
    -- Life at a quarter or less blinks red. The colour is written into the tag itself: the HUD
    -- draws with no colour arguments, so a numbered tag would have nothing to take it from.
    local line = "地下%d階　Lv %d　HP %s/%d"
    local lifeText = tostring(life)
    if rate <= PINCH and flash < 0.5 then
        lifeText = "<#1.0,0.45,0.45,1.0:COLOR>" .. lifeText .. "</COLOR>"
    end

    Graphics.SpriteDraw.drawFill(BAND_LEFT, BAND_TOP, BAND_RIGHT, BAND_BOTTOM, 0, 0, 0, BAND_ALPHA)
    local outline = "<#0,0,0,1:COLOR>" .. string.format(line, floor, level, tostring(life), maxLife) .. "</COLOR>"
    for _, offset in ipairs(OUTLINE) do
        Dungeon.Font.drawText(outline, LEFT + offset[1], TOP + offset[2])
    end
    Dungeon.Font.drawText(string.format(line, floor, level, lifeText, maxLife), LEFT, TOP)

    Graphics.SpriteDraw.drawFill(BAR_LEFT - 1, BAR_TOP - 1, BAR_LEFT + BAR_WIDTH + 1, BAR_TOP + BAR_HEIGHT + 1,
        0, 0, 0, 0.6)
    if rate > 0 then
        -- Green while she is well, red once her life is low.
        local r, g, b = 0.3, 0.85, 0.3
        if rate <= PINCH then
            r, g, b = 0.9, 0.2, 0.2
        end
        Graphics.SpriteDraw.drawFill(BAR_LEFT, BAR_TOP, BAR_LEFT + BAR_WIDTH * rate, BAR_TOP + BAR_HEIGHT,
            r, g, b, 1)
    end
end
