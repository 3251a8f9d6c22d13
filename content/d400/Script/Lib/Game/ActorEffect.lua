-- An actor effect: a burst of light over an actor, a square that grows and fades.
-- Arguments: the kind (any text: all kinds burst), the actor and the colour's name ("white",
-- "red", "blue", "green", "yellow").
Game.Effect = {}

local FRAMES = 18
local CELL = 48
local COLORS = {
    white = { 1, 1, 1 },
    red = { 1, 0.3, 0.2 },
    blue = { 0.3, 0.6, 1 },
    green = { 0.4, 1, 0.4 },
    yellow = { 1, 0.9, 0.3 },
}

local state = { frame = 0, actor = nil, color = COLORS.white }

function Game.Effect.initialize(kind, actor, color)
    state.actor = actor
    state.color = COLORS[color] or COLORS.white
end

function Game.Effect.update(dt)
    state.frame = state.frame + 1
    return state.actor ~= nil and state.frame < FRAMES
end

function Game.Effect.draw()
    if state.actor == nil then
        return
    end
    local x, y = Actor.getActorDrawPosition(state.actor)
    if x == nil then
        return
    end
    state.x = x + CELL / 2
    state.y = y + CELL / 2
    Graphics.addRenderQueueEx("Effect", function(s)
        local size = CELL / 4 + CELL * s.frame / FRAMES
        local alpha = 0.8 * (1 - s.frame / FRAMES)
        Graphics.SpriteDraw.drawFill(s.x - size / 2, s.y - size / 2, s.x + size / 2, s.y + size / 2,
            s.color[1], s.color[2], s.color[3], alpha)
    end, state)
end

function Game.Effect.terminate()
end
