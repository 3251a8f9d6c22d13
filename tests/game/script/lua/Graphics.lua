-- The table Graphics: textures, clearing, the filter, render-queue entries and SpriteDraw.

local function frame()
    Test.runRenderQueue()
    Test.clearRenderQueue()
end

case("createTextureFromFile gives a handle, a null handle, or nothing", function()
    Test.clearLog()
    local texture = Graphics.createTextureFromFile("Texture\\Face.png")
    expect_eq(type(texture), "userdata")
    expect_false(Lua.isNull(texture))
    local broken = pack(Graphics.createTextureFromFile("Texture\\Broken.png"))
    expect_eq(broken.n, 1, "failed creation still answers")
    expect_true(Lua.isNull(broken[1]), "a null handle")
    expect_eq(pack(Graphics.createTextureFromFile("Texture\\Missing.png")).n, 0, "missing file: no result")
    expect_eq(pack(Graphics.createTextureFromFile(nil)).n, 0, "no path: no result")
end)

case("cleanTexture, clearRenderTarget and setTextureFilter pass their values on", function()
    Test.clearLog()
    Graphics.cleanTexture("Texture\\Face.png")
    Graphics.clearRenderTarget(4294967296 + 0x1234)
    Graphics.clearRenderTarget(-1)
    Graphics.clearRenderTarget(255.9)
    Graphics.setTextureFilter(2, 1.5)
    expect_lines(Test.log(), {
        "cleanTexture Texture\\Face.png",
        "clear 1 00001234 1 0",
        "clear 1 FFFFFFFF 1 0",
        "clear 1 000000FF 1 0",
        "textureFilter 2 2",
    })
end)

case("entries of one layer run in reverse order of queueing, layers by priority", function()
    order = {}
    function first() order[#order + 1] = "first" end
    function second() order[#order + 1] = "second" end
    Graphics.addRenderQueue("HUD", "first")
    Graphics.addRenderQueue("HUD", "second")
    Graphics.addRenderQueueEx("Debug", function(x) order[#order + 1] = x end, "front")
    Graphics.addRenderQueueEx("Undermost", function(x) order[#order + 1] = x end, "back")
    frame()
    expect_eq(table.concat(order, " "), "back second first front")
end)

case("addRenderQueueEx calls f(nil) with a nil argument and nothing without one", function()
    local calls, seen = 0, "unset"
    Graphics.addRenderQueueEx("HUD", function(x) calls = calls + 1; seen = x end, nil)
    Graphics.addRenderQueueEx("HUD", function() calls = calls + 10 end)
    frame()
    expect_eq(calls, 1)
    expect_nil(seen)
end)

case("an undefined function name draws nothing and the entries around it still run", function()
    order = {}
    function before() order[#order + 1] = "before" end
    function after() order[#order + 1] = "after" end
    Graphics.addRenderQueue("HUD", "after")
    Graphics.addRenderQueue("HUD", "noSuchFunction")
    Graphics.addRenderQueue("HUD", "before")
    frame()
    expect_eq(table.concat(order, " "), "before after")
end)

case("an entry queued outside the draw pass never runs and leaks nothing", function()
    local before = Test.anchoredThreads()
    local ran = false
    Graphics.addRenderQueueEx("HUD", function() ran = true end, 1)
    Graphics.addRenderQueueEx("HUD", function() ran = true end, {})
    expect_eq(Test.anchoredThreads(), before + 2, "kept until the entry goes")
    -- The next frame clears the queue before its draw pass.
    Test.clearRenderQueue()
    expect_false(ran)
    expect_eq(Test.anchoredThreads(), before, "anchors released")
    Graphics.addRenderQueueEx("HUD", function() ran = true end, 1)
    frame()
    expect_true(ran)
    expect_eq(Test.anchoredThreads(), before, "a run entry releases its anchor too")
end)

case("an entry may queue another while the queue runs", function()
    Graphics.addRenderQueueEx("HUD", function()
        Graphics.addRenderQueueEx("HUD", function() end, 1)
    end, 1)
    frame()
    expect_eq(Test.anchoredThreads(), 0)
end)

case("SpriteDraw.draw sets blend mode and colour, draws and flushes", function()
    local texture = Graphics.createTextureFromFile("Texture\\Face.png")
    Test.clearLog()
    Graphics.SpriteDraw.draw(texture, 1, 2, 3, 4, 5, 6, 7, 8, 3, 0.5, 0.25, 1, 0.75)
    Graphics.SpriteDraw.drawAlpha(texture, 1, 2, 3, 4, 5, 6, 7, 8, 0.5)
    expect_lines(Test.log(), {
        "textureBlend 3",
        "color 0.5 0.25 1 0.75",
        "draw Texture\\Face.png dst 1 2 3 4 src 5 6 7 8",
        "flush",
        "color 0.5 0.25 1 0.5",
        "draw Texture\\Face.png dst 1 2 3 4 src 5 6 7 8",
        "flush",
    })
end)

case("SpriteDraw.drawFill takes the rectangle first, drawCenterRotationZ degrees", function()
    local texture = Graphics.createTextureFromFile("Texture\\Face.png")
    Test.clearLog()
    Graphics.SpriteDraw.drawFill(10, 20, 30, 40, 1, 0, 0, 1)
    Graphics.SpriteDraw.drawCenterRotationZ(texture, 0, 0, 8, 8, 0, 0, 8, 8, 180)
    expect_lines(Test.log(), {
        "fill 1 0 0 1 rect 10 20 30 40",
        "flush",
        "drawRotated Texture\\Face.png dst 0 0 8 8 src 0 0 8 8 angle 3.141593",
        "flush",
    })
end)

case("renderSprite packs its colour from the most significant byte down", function()
    local texture = Graphics.createTextureFromFile("Texture\\Face.png")
    Test.clearLog()
    Graphics.SpriteDraw.renderSprite(texture, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 1.0, 0.5, 0, 1.0)
    Graphics.SpriteDraw.renderSprite(texture, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 1.1, 0, 0, 0)
    expect_lines(Test.log(), {
        "renderSprite Texture\\Face.png 1 2 3 4 5 6 7 8 9 10 color FF7F00FF",
        "flush",
        "renderSprite Texture\\Face.png 0 0 0 0 0 0 1 1 0 0 color 18000000",
    })
end)

case("a null texture, as a failed load gives, still sets the blend mode and the colour", function()
    -- Any value that is no light userdata reads as a null handle too.
    local broken = Graphics.createTextureFromFile("Texture\\Broken.png")
    Test.clearLog()
    Graphics.SpriteDraw.draw(broken, 1, 2, 3, 4, 5, 6, 7, 8, 2, 1, 0.5, 0.25, 1)
    Graphics.SpriteDraw.drawAlpha(nil, 1, 2, 3, 4, 5, 6, 7, 8, 0.75)
    Graphics.SpriteDraw.drawCenterRotationZ({}, 1, 2, 3, 4, 5, 6, 7, 8, 9)
    Graphics.SpriteDraw.renderSprite(5, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 1, 1, 1, 1)
    expect_lines(Test.log(), {
        "textureBlend 2",
        "color 1 0.5 0.25 1",
        "draw null dst 1 2 3 4 src 5 6 7 8",
        "flush",
        "color 1 0.5 0.25 0.75",
        "draw null dst 1 2 3 4 src 5 6 7 8",
        "flush",
        "drawRotated null dst 1 2 3 4 src 5 6 7 8 angle 0.157080",
        "flush",
        "renderSprite null 1 2 3 4 5 6 7 8 9 10 color FFFFFFFF",
        "flush",
    })
end)
