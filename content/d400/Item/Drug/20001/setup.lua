-- 失敗作, the failed mixture: what mixing two things that make nothing gives.
Lua.require("Script.Lib.Item.Utility")

g_animationFileName = "Item/Drug/20001/Item.png"

function initialize(item)
    -- Its own directory: the game dresses the item from the setup.lua there.
    Item.setItemDirectory(item, "Item/Drug/20001/")
    Item.setItemActionScriptFileName(item, "Item/Drug/20001/use.lua")
    Item.setName(item, "失敗作")
    Item.setItemType(item, 10)
    Item.setAboutText(item, "調合に失敗してできたもの。")
    Item.Status.setPrice(item, 10)
    -- Its picture on the floor. The game dresses an item again from this file when it restores
    -- one from a save; a new item dresses itself here.
    Item.Utility.setupBasicAnimation(item, g_animationFileName)
end
