-- 回復薬, a healing draught, the product of several recipes.
Lua.require("Script.Lib.Item.Utility")

g_animationFileName = "Item/Drug/300/Item.png"

function initialize(item)
    -- Its own directory: the game dresses the item from the setup.lua there.
    Item.setItemDirectory(item, "Item/Drug/300/")
    Item.setItemActionScriptFileName(item, "Item/Drug/300/use.lua")
    Item.setName(item, "回復薬")
    Item.setItemType(item, 10)
    Item.setAboutText(item, "体力を回復する薬。")
    Item.Status.setPrice(item, 100)
    -- Its picture on the floor. The game dresses an item again from this file when it restores
    -- one from a save; a new item dresses itself here.
    Item.Utility.setupBasicAnimation(item, g_animationFileName)
end
