-- 木の盾, a wooden shield: the first shield.
Lua.require("Script.Lib.Item.Utility")

g_animationFileName = "Item/Shield/120011/Item.png"

function initialize(item)
    -- Its own directory: the game dresses the item from the setup.lua there.
    Item.setItemDirectory(item, "Item/Shield/120011/")
    Item.setItemAttachScriptFileName(item, "Item/Shield/120011/attach.lua")
    Item.setName(item, "木の盾")
    Item.setItemType(item, 1)
    Item.setAboutText(item, "木の板で作った盾。")
    Item.setMaxSignCount(item, 3)
    Item.Status.setBaseDefense(item, 3)
    Item.Status.setDefense(item, 3)
    Item.Status.setPrice(item, 200)
    Item.Status.setUnitPrice(item, 20)
    -- Its picture on the floor. The game dresses an item again from this file when it restores
    -- one from a save; a new item dresses itself here.
    Item.Utility.setupBasicAnimation(item, g_animationFileName)
end
