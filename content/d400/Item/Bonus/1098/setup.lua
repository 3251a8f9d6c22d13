-- 踏破の記念章, a keepsake of a cleared quest: the game gives it with one sign already on it to
-- a player who continues an old save whose quest was cleared (item type 14, kept in storage
-- list 14).
Lua.require("Script.Lib.Item.Utility")

local KEEPSAKE = 14

g_animationFileName = "Item/Bonus/1098/Item.png"

function initialize(item)
    -- Its own directory: the game dresses the item from the setup.lua there.
    Item.setItemDirectory(item, "Item/Bonus/1098/")
    Item.setName(item, "踏破の記念章")
    Item.setItemType(item, KEEPSAKE)
    Item.setAboutText(item, "迷宮の奥を見届けた者に贈られる記念の品。")
    Item.setMaxSignCount(item, 1)
    Item.Status.setPrice(item, 10)
    Item.Status.setUnitPrice(item, 0)
    -- Its picture on the floor. The game dresses an item again from this file when it restores
    -- one from a save; a new item dresses itself here.
    Item.Utility.setupBasicAnimation(item, g_animationFileName)
end
