-- 薬草の粉, herb powder: the product of the red and the yellow herb.
Lua.require("Script.Lib.Item.Utility")

g_animationFileName = "Item/Material/10501/Item.png"

function initialize(item)
    -- Its own directory: the game dresses the item from the setup.lua there.
    Item.setItemDirectory(item, "Item/Material/10501/")
    Item.setName(item, "薬草の粉")
    Item.setItemType(item, 15)
    Item.setAboutText(item, "二つの草を調合した粉。")
    Item.Status.setPrice(item, 60)
    -- Its picture on the floor. The game dresses an item again from this file when it restores
    -- one from a save; a new item dresses itself here.
    Item.Utility.setupBasicAnimation(item, g_animationFileName)
end
