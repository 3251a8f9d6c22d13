-- A screen effect: the whole screen tinted by a colour that fades out.
-- Arguments: the kind (any text: all kinds flash), the length in frames, the starting opacity
-- in percent and the colour's name ("white", "black", "red", "blue", "yellow").
Game.Effect = {}

local COLORS = {
    white = { 1, 1, 1 },
    black = { 0, 0, 0 },
    red = { 1, 0.2, 0.2 },
    blue = { 0.3, 0.5, 1 },
    yellow = { 1, 0.9, 0.3 },
}

local state = { frame = 0, frames = 1, opacity = 1, color = COLORS.white }

function Game.Effect.initialize(kind, frames, opacity, color)
    state.frames = math.max(1, tonumber(frames) or 1)
    state.opacity = math.min(100, math.max(0, tonumber(opacity) or 100)) / 100
    state.color = COLORS[color] or COLORS.white
end

function Game.Effect.update(dt)
    state.frame = state.frame + 1
    return state.frame < state.frames
end

function Game.Effect.draw()
    Graphics.addRenderQueueEx("ScreenEffect", function(s)
        local alpha = s.opacity * (1 - s.frame / s.frames)
        Graphics.SpriteDraw.drawFill(0, 0, 800, 600, s.color[1], s.color[2], s.color[3], alpha)
    end, state)
end

function Game.Effect.terminate()
end
