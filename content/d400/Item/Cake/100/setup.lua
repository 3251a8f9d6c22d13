-- おにぎり, a rice ball: food.
Lua.require("Script.Lib.Item.Utility")

g_animationFileName = "Item/Cake/100/Item.png"

function initialize(item)
    -- Its own directory: the game dresses the item from the setup.lua there.
    Item.setItemDirectory(item, "Item/Cake/100/")
    Item.setItemActionScriptFileName(item, "Item/Cake/100/use.lua")
    Item.setName(item, "おにぎり")
    Item.setItemType(item, 8)
    Item.setAboutText(item, "お腹を満たしてくれる。")
    Item.Status.setPrice(item, 50)
    Item.Status.setUnitPrice(item, 0)
    -- Its picture on the floor. The game dresses an item again from this file when it restores
    -- one from a save; a new item dresses itself here.
    Item.Utility.setupBasicAnimation(item, g_animationFileName)
end
