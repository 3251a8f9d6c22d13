-- ゴールド, coins lying on the floor. Taking them never puts them in the inventory: the take runs
-- the item's action script, which empties them into the purse. The amount is the item's price,
-- 100 unless the floor script that places them sets another.
Lua.require("Script.Lib.Item.Utility")

g_animationFileName = "Item/Money/900/Item.png"

function initialize(item)
    -- Its own directory: the game dresses the item from the setup.lua there.
    Item.setItemDirectory(item, "Item/Money/900/")
    Item.setItemActionScriptFileName(item, "Item/Money/900/take.lua")
    Item.setName(item, "ゴールド")
    Item.setItemType(item, 7)
    Item.setAboutText(item, "床に落ちているお金。")
    Item.Status.setUseIfTaken(item, true)
    Item.Status.setPrice(item, 100)
    -- Its picture on the floor. The game dresses an item again from this file when it restores
    -- one from a save; a new item dresses itself here.
    Item.Utility.setupBasicAnimation(item, g_animationFileName)
end
