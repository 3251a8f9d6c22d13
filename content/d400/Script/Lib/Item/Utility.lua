-- Helpers shared by the items' "setup.lua" scripts, loaded with Lua.require.
Item = Item or {}
Item.Utility = Item.Utility or {}

-- The size of one item picture: one map cell.
local CELL_SIZE = 48

-- Dresses the item with a one-picture animation: the picture of fileName, one step that
-- lasts a second, looping. The set-up of a cell object calls it with the file name the
-- item's "setup.lua" leaves in g_animationFileName. Returns false when the item has no
-- animation or the picture cannot be loaded.
function Item.Utility.setupBasicAnimation(item, fileName)
    if type(fileName) ~= "string" or fileName == "" then
        return false
    end
    local animation = Item.getBasicAnimation(item)
    if animation == nil then
        return false
    end
    local texture = PellowLib.addTexture(animation, fileName)
    if texture == nil then
        return false
    end
    local chip = PellowLib.addChipData(animation, texture)
    PellowLib.ChipData.setChipRectangle(animation, chip, 0, 0, CELL_SIZE, CELL_SIZE)
    PellowLib.addAnimationData(animation, chip, 1.0)
    PellowLib.setLoopPlay(animation, true)
    PellowLib.play(animation)
    return true
end

-- Whether the actor wears the item: in her weapon, shield or amulet slot.
function Item.Utility.isWorn(actor, item)
    return Actor.Item.getEquippedWeaponItem(actor) == item or Actor.Item.getEquippedShieldItem(actor) == item or
               Actor.Item.getEquippedAmuletItem(actor) == item
end
