-- 保存の壺, a storage pot: a holder the player can put items into. Its picture is the pot's cell of
-- the holder picture (the rest of that picture is kept free for a larger picture later).
Lua.require("Script.Lib.Item.Utility")

g_animationFileName = "Item/Hollow/Hollow.tga"

function initialize(item)
    -- Its own directory: the game dresses the item from the setup.lua there.
    Item.setItemDirectory(item, "Item/Hollow/400/")
    Item.setName(item, "保存の壺")
    Item.setItemType(item, 5)
    Item.setAboutText(item, "中にアイテムを入れておける壺。")
    Item.Status.setItemHolder(item, true)
    Item.Status.setUseCount(item, 4)
    Item.Status.setPrice(item, 300)
    Item.Status.setUnitPrice(item, 50)
    -- Its picture on the floor. The game dresses an item again from this file when it restores
    -- one from a save; a new item dresses itself here.
    Item.Utility.setupBasicAnimation(item, g_animationFileName)
end
