-- The mist of a floor: soft banks of mist drifting slowly across the screen, over the map and
-- under the HUD. The floor set-up runs it as the floor's map effect (Dungeon/T01/002.lua names
-- it), with no arguments; it lasts as long as the floor. Each bank is the generated picture
-- Effect/Mist/Mist.png, whose opacity thins out to nothing at its border, stretched and faintly
-- tinted; a bank that has drifted off the right edge comes back from the left. The banks drift
-- so slowly that five pictures a second show them as smoothly as every frame does: the drawn
-- picture changes only that often, and the floor between those changes costs nothing to draw.
Game.Effect = {}

local MIST_PATH = "Effect\\Mist\\Mist.png"
local PICTURE_SIZE = 256
local BANKS = 6
local SCREEN_WIDTH, SCREEN_HEIGHT = 800, 600
local TEXTURE_BLEND = 2
local PICTURE_STEP = 0.2 -- seconds between two pictures of the mist

local mist = nil
local banks = {}
local clock = 0
local shownClock = 0 -- the clock of the picture drawn

function Game.Effect.initialize()
    mist = Graphics.createTextureFromFile(MIST_PATH)
    banks = {}
    clock = 0
    shownClock = 0
    for i = 1, BANKS do
        local width = 420 + (i * 71) % 160
        banks[i] = {
            x = (i - 1) * (SCREEN_WIDTH + width) / BANKS - width,
            top = (i * 97) % SCREEN_HEIGHT - 140,
            width = width,
            height = 260 + (i * 53) % 120,
            speed = 8 + (i * 7) % 13,
            phase = i * 1.3,
        }
        banks[i].shownX = banks[i].x
    end
end

function Game.Effect.update(dt)
    local step = tonumber(dt) or 0
    clock = clock + step
    for _, bank in ipairs(banks) do
        bank.x = bank.x + bank.speed * step
        if bank.x > SCREEN_WIDTH then
            bank.x = bank.x - SCREEN_WIDTH - bank.width
        end
    end
    if clock - shownClock >= PICTURE_STEP then
        shownClock = clock
        for _, bank in ipairs(banks) do
            bank.shownX = bank.x
        end
    end
    return true
end

local function drawBanks(list)
    if mist == nil then
        return
    end
    for _, bank in ipairs(list) do
        local alpha = 0.45 + 0.15 * math.sin(shownClock * 0.5 + bank.phase)
        local x = bank.shownX
        Graphics.SpriteDraw.draw(mist, x, bank.top, x + bank.width, bank.top + bank.height,
            0, 0, PICTURE_SIZE, PICTURE_SIZE, TEXTURE_BLEND, 0.86, 0.89, 0.92, alpha)
    end
end

function Game.Effect.draw()
    Graphics.addRenderQueueEx("PostEffect", drawBanks, banks)
end

function Game.Effect.terminate()
    banks = {}
end
