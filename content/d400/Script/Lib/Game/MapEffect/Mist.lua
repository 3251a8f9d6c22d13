-- The mist of a floor: pale veils drifting slowly across the screen, over the map and under the
-- HUD. The floor set-up runs it as the floor's map effect (Dungeon/T01/002.lua names it), with
-- no arguments; it lasts as long as the floor.
Game.Effect = {}

local VEILS = 6
local SCREEN_WIDTH, SCREEN_HEIGHT = 800, 600

local veils = {}
local clock = 0

function Game.Effect.initialize()
    veils = {}
    clock = 0
    for i = 1, VEILS do
        veils[i] = {
            x = (i - 1) * SCREEN_WIDTH / VEILS,
            top = (i * 97) % SCREEN_HEIGHT - 80,
            height = 140 + (i * 53) % 120,
            speed = 8 + (i * 7) % 13,
            phase = i * 1.3,
        }
    end
end

function Game.Effect.update(dt)
    local step = tonumber(dt) or 0
    clock = clock + step
    for _, veil in ipairs(veils) do
        veil.x = veil.x + veil.speed * step
        if veil.x > SCREEN_WIDTH then
            veil.x = veil.x - SCREEN_WIDTH - 360
        end
    end
    return true
end

local function drawVeils(list)
    for _, veil in ipairs(list) do
        local alpha = 0.10 + 0.05 * math.sin(clock * 0.5 + veil.phase)
        Graphics.SpriteDraw.drawFill(veil.x, veil.top, veil.x + 360, veil.top + veil.height,
            0.85, 0.88, 0.9, alpha)
    end
end

function Game.Effect.draw()
    Graphics.addRenderQueueEx("PostEffect", drawVeils, veils)
end

function Game.Effect.terminate()
    veils = {}
end
