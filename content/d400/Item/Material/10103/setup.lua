-- 黄色い草, a yellow herb: a material. Mixed with the red herb it gives herb powder.
Lua.require("Script.Lib.Item.Utility")

g_animationFileName = "Item/Material/10103/Item.png"

function initialize(item)
    -- Its own directory: the game dresses the item from the setup.lua there.
    Item.setItemDirectory(item, "Item/Material/10103/")
    Item.setName(item, "黄色い草")
    Item.setItemType(item, 15)
    Item.setAboutText(item, "調合の材料になる黄色い草。")
    Item.Status.setPrice(item, 20)
    -- Its picture on the floor. The game dresses an item again from this file when it restores
    -- one from a save; a new item dresses itself here.
    Item.Utility.setupBasicAnimation(item, g_animationFileName)
end
