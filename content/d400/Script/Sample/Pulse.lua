-- A small animated banner for checking the drawing tables with lua-check:
--   lua-check --call update --call draw content Script/Sample/Pulse.lua
local banner = { time = 0, texture = nil }

function update()
    banner.time = banner.time + 1 / 60
end

function draw()
    Graphics.addRenderQueueEx("HUD", function(state)
        local alpha = 0.5 + 0.5 * math.sin(state.time * 4)
        Graphics.SpriteDraw.drawFill(300, 260, 500, 340, 0.1, 0.2, 0.4, alpha)
    end, banner)
end

-- The title's width in UTF-16 units, as the message windows count it.
banner.width = Lua.String.len("フェンムーア")
