-- The demo items' shared helper Script/Lib/Item/Utility.lua, loaded as the items' "setup.lua"
-- scripts load it.

local function withAnimation(body)
    local animation = PellowLib.newObject()
    Item = Item or {}
    local kept = Item.getBasicAnimation
    local asked = {}
    Item.getBasicAnimation = function(item)
        asked[#asked + 1] = item
        return animation
    end
    body(animation, asked)
    Item.getBasicAnimation = kept
    PellowLib.deleteObject(animation)
end

case("setupBasicAnimation dresses the item with its picture, one looping step", function()
    Lua.require("Script.Lib.Item.Utility")
    withAnimation(function(animation, asked)
        expect_true(Item.Utility.setupBasicAnimation("herb", "Texture\\Face.png"))
        expect_eq(asked[1], "herb", "the item's own animation")
        expect_eq(PellowLib.getTextureCount(animation), 1)
        expect_false(PellowLib.isStop(animation), "playing")
        Test.clearLog()
        PellowLib.draw(animation, 10, 20)
        expect_lines(Test.log(), { "draw Texture\\Face.png dst 10 20 58 68 src 0 0 48 48" })
        PellowLib.update(animation, 5)
        expect_false(PellowLib.isStop(animation), "still playing: it loops")
    end)
end)

case("setupBasicAnimation without a usable picture leaves the animation empty", function()
    Lua.require("Script.Lib.Item.Utility")
    withAnimation(function(animation)
        expect_false(Item.Utility.setupBasicAnimation("herb", "Texture\\Missing.png"))
        expect_false(Item.Utility.setupBasicAnimation("herb", nil))
        expect_false(Item.Utility.setupBasicAnimation("herb", ""))
        expect_eq(PellowLib.getTextureCount(animation), 0)
    end)
end)
