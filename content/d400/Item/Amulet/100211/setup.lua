-- 混乱除けのお守り, the amulet that takes the place of an amulet broken while guarding its wearer; its
-- main sign keeps confusion away.
Lua.require("Script.Lib.Item.Utility")

g_animationFileName = "Item/Amulet/100211/Item.png"

function initialize(item)
    -- Its own directory: the game dresses the item from the setup.lua there.
    Item.setItemDirectory(item, "Item/Amulet/100211/")
    Item.setName(item, "混乱除けのお守り")
    Item.setItemType(item, 6)
    Item.setAboutText(item, "身に着けると混乱しなくなる。")
    Item.setMaxSignCount(item, 1)
    Item.setMainSign(item, 103)
    Item.Status.setPrice(item, 300)
    Item.Status.setUnitPrice(item, 30)
    -- Its picture on the floor. The game dresses an item again from this file when it restores
    -- one from a save; a new item dresses itself here.
    Item.Utility.setupBasicAnimation(item, g_animationFileName)
end
