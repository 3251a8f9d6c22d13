-- 木刀, a wooden sword: the first weapon.
Lua.require("Script.Lib.Item.Utility")

g_animationFileName = "Item/Weapon/110011/Item.png"

function initialize(item)
    -- Its own directory: the game dresses the item from the setup.lua there.
    Item.setItemDirectory(item, "Item/Weapon/110011/")
    Item.setItemAttachScriptFileName(item, "Item/Weapon/110011/attach.lua")
    Item.setName(item, "木刀")
    Item.setItemType(item, 2)
    Item.setAboutText(item, "木を削って作った刀。")
    Item.setMaxSignCount(item, 3)
    Item.Status.setBaseAttack(item, 3)
    Item.Status.setAttack(item, 3)
    Item.Status.setPrice(item, 200)
    Item.Status.setUnitPrice(item, 20)
    -- Its picture on the floor. The game dresses an item again from this file when it restores
    -- one from a save; a new item dresses itself here.
    Item.Utility.setupBasicAnimation(item, g_animationFileName)
end
