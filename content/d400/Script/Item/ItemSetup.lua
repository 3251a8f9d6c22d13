-- The items of the demo game. The item factory runs this script once at start-up and calls
-- setup with itself; each item's own "setup.lua" in its directory fills the item whenever the
-- game creates one. An item's type is its category in the item catalog.
local SHIELD, WEAPON, HOLLOW, AMULET, MONEY, CAKE, DRUG, OTHER, KEEPSAKE, MATERIAL = 1, 2, 5, 6, 7, 8, 10, 11, 14, 15

-- Item ID, directory, type, rarity (1 to 10).
local ITEMS = {
    { 100, "Item/Cake/100/", CAKE, 1 },
    { 300, "Item/Drug/300/", DRUG, 1 },
    { 400, "Item/Hollow/400/", HOLLOW, 2 },
    { 800, "Item/Throw/800/", OTHER, 2 },
    { 900, "Item/Money/900/", MONEY, 1 },
    { 1098, "Item/Bonus/1098/", KEEPSAKE, 1 },
    { 10102, "Item/Material/10102/", MATERIAL, 1 },
    { 10103, "Item/Material/10103/", MATERIAL, 1 },
    { 10501, "Item/Material/10501/", MATERIAL, 2 },
    { 20001, "Item/Drug/20001/", DRUG, 1 },
    { 100011, "Item/Amulet/100011/", AMULET, 3 },
    { 100211, "Item/Amulet/100211/", AMULET, 2 },
    { 110011, "Item/Weapon/110011/", WEAPON, 2 },
    { 120011, "Item/Shield/120011/", SHIELD, 2 },
}

function setup(factory)
    for _, item in ipairs(ITEMS) do
        addItemInfo(factory, item[1], item[2], item[3], item[4])
    end
end
