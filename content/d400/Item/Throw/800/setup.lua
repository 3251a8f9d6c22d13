-- 投げナイフ, a knife made for throwing: it flies along the thrower's facing and breaks on the
-- first actor it hits; missing, it falls to the floor to be picked up again.
Lua.require("Script.Lib.Item.Utility")

g_animationFileName = "Item/Throw/800/Item.png"

function initialize(item)
    -- Its own directory: the game dresses the item from the setup.lua there.
    Item.setItemDirectory(item, "Item/Throw/800/")
    Item.setItemThrowScriptFileName(item, "Item/Throw/800/throw.lua")
    Item.setName(item, "投げナイフ")
    Item.setItemType(item, 11)
    Item.setAboutText(item, "投げて使う小刀。当たると壊れる。")
    Item.Status.setPrice(item, 60)
    -- Its picture on the floor. The game dresses an item again from this file when it restores
    -- one from a save; a new item dresses itself here.
    Item.Utility.setupBasicAnimation(item, g_animationFileName)
end
