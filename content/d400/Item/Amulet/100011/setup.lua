-- 力のお守り, an amulet of strength: its slot ability raises its wearer's attack.
Lua.require("Script.Lib.Item.Utility")

-- The ability 攻撃強化 of the game's ability list.
local ATTACK_UP = 1

g_animationFileName = "Item/Amulet/100011/Item.png"

function initialize(item)
    -- Its own directory: the game dresses the item from the setup.lua there.
    Item.setItemDirectory(item, "Item/Amulet/100011/")
    Item.setName(item, "力のお守り")
    Item.setItemType(item, 6)
    Item.setAboutText(item, "身に着けると攻撃力が上がる。")
    Item.setMaxSignCount(item, 2)
    Item.Status.setSlotCount(item, 1)
    Item.Status.setSlotAbility(item, 0, ATTACK_UP)
    Item.Status.setPrice(item, 500)
    Item.Status.setUnitPrice(item, 50)
    -- Its picture on the floor. The game dresses an item again from this file when it restores
    -- one from a save; a new item dresses itself here.
    Item.Utility.setupBasicAnimation(item, g_animationFileName)
end
