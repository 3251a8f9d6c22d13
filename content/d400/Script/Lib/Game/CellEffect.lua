-- A cell effect: a map cell glows, brightening and dimming twice.
-- Arguments: the kind (any text: all kinds glow), the cell's x and y, and the colour's name
-- ("white", "red", "blue", "green", "yellow").
Game.Effect = {}

local FRAMES = 40
local CELL = 48
local COLORS = {
    white = { 1, 1, 1 },
    red = { 1, 0.3, 0.2 },
    blue = { 0.3, 0.6, 1 },
    green = { 0.4, 1, 0.4 },
    yellow = { 1, 0.9, 0.3 },
}

local state = { frame = 0, x = 0, y = 0, color = COLORS.white }

function Game.Effect.initialize(kind, x, y, color)
    state.cellX = tonumber(x) or 0
    state.cellY = tonumber(y) or 0
    state.color = COLORS[color] or COLORS.white
end

function Game.Effect.update(dt)
    state.frame = state.frame + 1
    return state.frame < FRAMES
end

function Game.Effect.draw()
    local x, y = Map.Cell.getDrawPosition(state.cellX, state.cellY)
    if x == nil then
        return
    end
    state.x = x
    state.y = y
    Graphics.addRenderQueueEx("Effect", function(s)
        local alpha = 0.45 * math.abs(math.sin(s.frame / FRAMES * 2 * math.pi))
        Graphics.SpriteDraw.drawFill(s.x, s.y, s.x + CELL, s.y + CELL, s.color[1], s.color[2], s.color[3], alpha)
    end, state)
end

function Game.Effect.terminate()
end
