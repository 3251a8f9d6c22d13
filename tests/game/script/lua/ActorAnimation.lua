-- The demo actors' sprite library Script/Lib/Actor/Animation.lua, loaded as their "setup.lua"
-- scripts load it. The sheets are drawn at build time; any picture stands in for one here,
-- since the library cuts frames by the documented layout, not by the picture's size.

local SHEET = "Texture\\Face.png"

-- The draw line of the frame the animation shows now.
local function drawnFrame(animation)
    Test.clearLog()
    PellowLib.draw(animation, 100, 50)
    for _, line in ipairs(Test.log()) do
        if string.sub(line, 1, 5) == "draw " then
            return line
        end
    end
    return nil
end

-- Frames change at the update after the time passed, as they do from frame to frame in the game.
local function advance(animation, seconds)
    PellowLib.update(animation, seconds)
    PellowLib.update(animation, 0)
end

local function withAnimation(body)
    local animation = PellowLib.newObject()
    body(animation)
    PellowLib.deleteObject(animation)
end

case("setupBody builds the eight walking motions and the sleeping one from the sheet's frames", function()
    Lua.require("Script.Lib.Actor.Animation")
    withAnimation(function(animation)
        expect_true(Actor.Animation.setupBody(animation, SHEET, 6))
        expect_eq(PellowLib.getPlayRangeDataCount(animation), 9)
        expect_eq(PellowLib.getAnimationDataCount(animation), 18, "two frames each")
        expect_false(PellowLib.isStop(animation), "walking")
        expect_true(PellowLib.isPlayingFromPlayRangeName(animation, "Walk_6"), "facing its direction")
        expect_eq(drawnFrame(animation), "draw Texture\\Face.png dst 100 50 228 178 src 768 0 896 128")
        for direction = 0, 7 do
            -- As the game plays a motion: the range, then play from its start.
            expect_true(PellowLib.applyPlayRangeDataFromName(animation, "Walk_" .. direction), direction)
            PellowLib.play(animation)
            local left = direction * 128
            expect_eq(drawnFrame(animation),
                string.format("draw Texture\\Face.png dst 100 50 228 178 src %d 0 %d 128", left, left + 128))
            advance(animation, 0.3)
            expect_eq(drawnFrame(animation),
                string.format("draw Texture\\Face.png dst 100 50 228 178 src %d 128 %d 256", left, left + 128),
                "the second frame")
        end
        expect_true(PellowLib.applyPlayRangeDataFromName(animation, "Sleep"))
        PellowLib.play(animation)
        expect_eq(drawnFrame(animation), "draw Texture\\Face.png dst 100 50 228 178 src 0 256 128 384")
    end)
end)

case("setupBody replaces what the animation held and fails without its sheet", function()
    Lua.require("Script.Lib.Actor.Animation")
    withAnimation(function(animation)
        expect_true(Actor.Animation.setupBody(animation, SHEET, 0))
        expect_true(Actor.Animation.setupBody(animation, SHEET, 0))
        expect_eq(PellowLib.getPlayRangeDataCount(animation), 9, "built again, not twice")
        expect_eq(PellowLib.getTextureCount(animation), 1)
        expect_false(Actor.Animation.setupBody(animation, "Texture\\Missing.png", 0))
        expect_eq(PellowLib.getPlayRangeDataCount(animation), 0)
        expect_eq(PellowLib.getTextureCount(animation), 0)
    end)
end)

case("setupConditions cuts the condition sheet into the five effects once, centred over the body", function()
    Lua.require("Script.Lib.Actor.Animation")
    withAnimation(function(animation)
        expect_false(Actor.Animation.setupConditions(animation), "no sheet given")
        expect_eq(PellowLib.getPlayRangeDataCount(animation), 0)
        PellowLib.addTexture(animation, SHEET)
        expect_true(Actor.Animation.setupConditions(animation))
        expect_true(Actor.Animation.setupConditions(animation), "again, after a change of look")
        expect_eq(PellowLib.getPlayRangeDataCount(animation), 5)
        expect_true(PellowLib.isStop(animation), "shown only when a condition plays it")
        local names = { "Confusion", "Drunken", "Blind", "Trip", "Unhinged" }
        for row, name in ipairs(names) do
            expect_eq(PellowLib.getPlayRangeIndex(animation, name), row - 1, name)
            PellowLib.applyPlayRangeDataFromName(animation, name)
            PellowLib.play(animation)
            local top = (row - 1) * 64
            expect_eq(drawnFrame(animation),
                string.format("draw Texture\\Face.png dst 132 50 196 114 src 0 %d 64 %d", top, top + 64), name)
            advance(animation, 0.2)
            expect_eq(drawnFrame(animation),
                string.format("draw Texture\\Face.png dst 132 50 196 114 src 64 %d 128 %d", top, top + 64),
                name .. ", its second frame")
        end
    end)
end)

case("setup dresses the actor's body facing its direction and its condition animation", function()
    Lua.require("Script.Lib.Actor.Animation")
    local body = PellowLib.newObject()
    local condition = PellowLib.newObject()
    PellowLib.addTexture(condition, SHEET)
    local kept = { Actor.getBasicAnimation, Actor.getConditionAnimation, Actor.Status }
    local asked = {}
    Actor.getBasicAnimation = function(actor) asked[#asked + 1] = actor return body end
    Actor.getConditionAnimation = function(actor) asked[#asked + 1] = actor return condition end
    Actor.Status = { getDirection = function() return 3 end }
    local built = Actor.Animation.setup("moss", SHEET)
    Actor.getBasicAnimation, Actor.getConditionAnimation, Actor.Status = kept[1], kept[2], kept[3]
    expect_true(built)
    expect_eq(asked[1], "moss")
    expect_eq(asked[2], "moss")
    expect_true(PellowLib.isPlayingFromPlayRangeName(body, "Walk_3"))
    expect_eq(PellowLib.getPlayRangeDataCount(condition), 5)
    PellowLib.deleteObject(body)
    PellowLib.deleteObject(condition)
end)
