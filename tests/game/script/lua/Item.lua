-- The table Item over the demo game's items and signs (the factories are set up from its
-- "Script/Item/ItemSetup.lua" and "Script/Sign/SignSetup.lua"; Test.newItem creates one item).
-- Handles that are null, not items or of freed items are refused: getters give nil, setters do
-- nothing.

local SWORD, CAKE, AMULET = 110011, 100, 100011

local function count(t)
    local n = 0
    for _ in pairs(t) do
        n = n + 1
    end
    return n
end

case("fields and script file names", function()
    local w = Test.newItem(SWORD)
    expect_eq(Item.getItemID(w), SWORD)
    expect_eq(Item.getName(w), "木刀", "set by the item's setup.lua")
    expect_eq(Item.getItemType(w), 2)
    expect_eq(Item.getAboutText(w), "木を削って作った刀。")
    expect_eq(Item.getItemDirectory(w), "Item/Weapon/110011/", "the set-up names its own directory")
    expect_eq(Item.getItemAttachScriptFileName(w), "Item/Weapon/110011/attach.lua")
    expect_eq(Item.getItemAttachScriptFileName(Test.newItem(120011)), "Item/Shield/120011/attach.lua")
    expect_eq(Item.getItemDirectory(Test.newItem(CAKE)), "Item/Cake/100/")
    expect_eq(type(Item.getUniqueID(w)), "number")
    expect_true(Item.getUniqueID(w) ~= Item.getUniqueID(Test.newItem(SWORD)), "unique ids")
    Item.setVisible(w, false)
    expect_false(Item.getVisible(w))
    Item.setVisible(w, 0)
    expect_true(Item.getVisible(w), "the number 0 is true")
    for _, field in ipairs({ "ItemActionScriptFileName", "ItemAttachScriptFileName", "ItemThrowScriptFileName",
        "ItemPushScriptFileName", "ItemPopScriptFileName", "ChangeFloorScriptFileName", "ItemLevelUpScriptFileName",
        "ItemDirectory", "AboutText" }) do
        Item["set" .. field](w, "Script/刀/" .. field .. ".lua")
        expect_eq(Item["get" .. field](w), "Script/刀/" .. field .. ".lua", field)
    end
    expect_nil(Item.getItemPutScriptFileName, "the put script has no getter")
    Item.setItemPutScriptFileName(w, "Put.lua")
    Item.setItemType(w, 77)
    expect_eq(Item.getItemType(w), 77, "stored unchanged")
    Item.setSpecies(w, -5)
    expect_eq(Item.getSpecies(w), -5)
    Item.setRarity(w, 11)
    expect_eq(Item.getRarity(w), 10)
    Item.setRarity(w, 0)
    expect_eq(Item.getRarity(w), 1)
    expect_eq(type(Item.getOriginParam(w)), "userdata")
    expect_nil(Item.getParent(w), "lies in no holder")
    expect_eq(count(Item.getItemList(w)), 0)
end)

case("cell point and ground", function()
    local w = Test.newItem(SWORD)
    expect_eq(pack(Item.getCellPoint(w)).n, 2)
    expect_nil(Item.getCellPoint(w), "on no cell: two nils")
    expect_false(Item.onGround(w))
end)

case("identification entries", function()
    local c = Test.newItem(CAKE)
    expect_nil(Item.getTemporaryName(c), "no entry for the ID")
    expect_nil(Item.getUnidentifiedName(c))
    expect_false(Item.getUnidentified(c))
    Item.setTemporaryName(c, "ignored")
    expect_nil(Item.getTemporaryName(c), "a setter without an entry does nothing")
    expect_eq(Item.getDisplayName(c, false), "おにぎり")

    Test.setIdentification(CAKE, true, "白い塊", "")
    expect_true(Item.getUnidentified(c))
    expect_eq(Item.getTemporaryName(c), "", "an entry with an empty name")
    expect_eq(Item.getUnidentifiedName(c), "白い塊")
    expect_eq(Item.getDisplayName(c, false), "白い塊")
    Item.setTemporaryName(c, "ごはん？")
    expect_eq(Item.getDisplayName(Test.newItem(CAKE), false), "ごはん？", "per item ID, not per item")
    expect_false(Item.Status.getUnidentified(c), "the block's own flag is another one")
    Item.identify(c)
    expect_false(Item.getUnidentified(c))
    expect_eq(Item.getDisplayName(c, false), "おにぎり")
    expect_true(Item.getDisplayName(c, true) ~= "おにぎり", "decorated with markup")
end)

case("signs by ID, slot lists and the main sign", function()
    local w = Test.newItem(SWORD)
    expect_nil(Item.getMainSign(w))
    expect_eq(count(Item.getAllSignList(w)), 0)
    expect_true(Item.addSign(w, 18), "a weapon sign by its ID")
    expect_false(Item.addSign(w, 12), "an ID without a definition")
    local slots = Item.getSignList(w)
    expect_eq(count(slots), 1, "the undefined ID added nothing")
    expect_eq(Sign.getSignID(slots[1]), 18)
    expect_eq(Sign.getName(slots[1]), "鬼斬り", "the copy ran the sign's setup.lua")
    local all = Item.getAllSignList(w)
    expect_eq(all[1], slots[1], "without a main sign the slots start at key 1")

    Sign.Status.setCursed(slots[1], true)
    expect_nil(Item.getSignBySignID(w, 18), "cursed signs are left out by default")
    expect_eq(Item.getSignBySignID(w, 18, true), slots[1])
    expect_nil(Item.getSignBySignID(w, 18, true, nil), "with four arguments the flag is not read")
    expect_eq(count(Item.getSignsBySignID(w, 18)), 0)
    expect_eq(Item.getSignsBySignID(w, 18, true)[1], slots[1])

    Item.setMainSign(w, 103)
    expect_nil(Item.getMainSign(w), "an amulet sign does not apply to a weapon")
    Item.setMainSign(w, 103, true)
    expect_eq(Sign.getSignID(Item.getMainSign(w)), 103, "unless forced")
    Item.setMainSign(w, 18)
    local main = Item.getMainSign(w)
    expect_eq(Sign.getSignID(main), 18)
    all = Item.getAllSignList(w)
    expect_eq(all[1], main, "the main sign first")
    expect_eq(all[2], slots[1])
    Item.setMainSign(w, 12)
    expect_eq(Item.getMainSign(w), main, "an ID without a definition changes nothing")
    Item.clearMainSign(w)
    expect_nil(Item.getMainSign(w))
end)

case("signs as handles stay the caller's; removed ones are refused", function()
    local w = Test.newItem(SWORD)
    local guard = Sign.Factory.createSign(68)
    expect_false(Item.addSign(w, guard), "a shield sign does not apply to a weapon")
    expect_true(Item.addSign(w, guard, true), "unless forced")
    expect_eq(Sign.getSignID(guard), 68, "the given sign is still there")
    local copy = Item.getSignList(w)[1]
    expect_true(copy ~= guard, "the item keeps a copy")
    expect_false(Item.checkConflict(w, guard))
    Sign.addConflictSign(guard, 68)
    expect_true(Item.checkConflict(w, guard))
    expect_false(Item.removeSign(w, guard), "by object identity")
    expect_true(Item.removeSign(w, copy))
    expect_nil(Sign.getSignID(copy), "the removed copy's handle is refused")
    expect_false(Item.removeSign(w, copy))
    expect_false(Item.combineSign(w, nil))
    expect_false(Item.updateSign(w, copy))
end)

case("level and level-up", function()
    local w = Test.newItem(SWORD)
    Item.setLevel(w, 12)
    expect_eq(Item.getLevel(w), 9)
    expect_eq(Item.Status.getLevel(w), 9)

    local a = Test.newItem(AMULET)
    Item.addExpTable(a, 2, 100)
    Item.addExpTable(a, 3, 200)
    Item.addExpTable(a, 2, 5)
    expect_eq(Item.getExpTableAt(a, 2).exp, 100, "a present level is not entered again")
    expect_eq(type(Item.getExpTableAt(a, 4)), "table")
    expect_nil(next(Item.getExpTableAt(a, 4)), "no entry: an empty table")
    local r = Item.checkLevelUp(a, 350)
    expect_false(r[1], "key 1 is never set")
    expect_true(r[2], "the item gained levels")
    expect_false(r[3], "no main sign")
    expect_eq(Item.Status.getLevel(a), 3)
    expect_eq(Item.Status.getEXP(a), 50)
    expect_false(Item.checkLevelUp(a, 1)[2])
end)

case("parameter block", function()
    local w = Test.newItem(SWORD)
    local setters = {
        { "Attack", 200, 102, "base attack 3 + 99" },
        { "Attack", -200, -96, "base attack 3 - 99" },
        { "UseCount", -1, 10, "unsigned: -1 is above the limit" },
        { "Level", 12, 9, "setter 0..9" },
        { "EXP", 10000000, 9999999 },
        { "SlotCount", 65, 64 },
        { "MaxSignCount", 16, 15 },
        { "MaxReinforced", -1, 0 },
        { "Price", -7, -7, "stored unchanged" },
        { "ShopItemID", 12, 12 },
        { "AnotherOption", 3, 3 },
    }
    for _, c in ipairs(setters) do
        Item.Status["set" .. c[1]](w, c[2])
        expect_eq(Item.Status["get" .. c[1]](w), c[3], c[1] .. " " .. c[2] .. (c[4] and (", " .. c[4]) or ""))
    end
    Item.Status.setMaxReinforced(w, 99)
    Item.Status.setAttack(w, 10)
    expect_eq(Item.Status.getAttackReinforcedRawValue(w), 7)
    expect_eq(Item.Status.getAttackReinforced(w), 3, "halved")
    Item.Status.setBaseDefense(w, 4)
    Item.Status.setDefense(w, 1)
    expect_eq(Item.Status.getDefenseReinforcedRawValue(w), -3)
    expect_eq(Item.Status.getDefenseReinforced(w), -1, "truncated toward zero")
    expect_eq(Item.Status.getMaxSlotCount(w), 64)
    for _, flag in ipairs({ "Curse", "Blessed", "Frozen", "UseIfTaken", "Unidentified" }) do
        Item.Status["set" .. flag](w, true)
        expect_true(Item.Status["get" .. flag](w), flag)
    end
    Item.Status.setItemHolder(w, true)
    expect_true(Item.Status.isItemHolder(w))
    Item.Status.setMimic(w, 1)
    expect_true(Item.Status.isMimic(w))
end)

case("slot abilities and their names", function()
    local a = Test.newItem(AMULET)
    Item.Status.setSlotCount(a, 3)
    Item.Status.setSlotAbility(a, 0, 57)
    Item.Status.setSlotAbility(a, 1, 4)
    Item.Status.setSlotAbility(a, 2, 16)
    Item.Status.setSlotAbility(a, 3, 22)
    expect_eq(Item.Status.getSlotAbility(a, 3), 22, "the slot at the slot count is reachable")
    local names = Item.Status.getSlotAbilityNames(a)
    expect_eq(count(names), 3, "only the used slots")
    expect_eq(names[1], "不眠", "in ascending ability number")
    expect_eq(names[2], "小食")
    expect_eq(names[3], "安眠")
    expect_true(Item.Status.checkAbility(a, 16))
    expect_false(Item.Status.checkAbility(a, 22))
    expect_false(Item.Status.addAbility(a, 4), "already there")
    Item.Status.setSlotAbility(a, 1, 0)
    expect_true(Item.Status.addAbility(a, 52))
    expect_eq(Item.Status.getSlotAbility(a, 1), 52, "the first free used slot")
end)

case("shop price", function()
    local w = Test.newItem(SWORD)
    Test.setShopPrice(7, 480)
    expect_eq(Item.Status.getShopPrice(w), 0, "no goods")
    Item.Status.setShopItemID(w, 7)
    expect_true(Item.Status.isShopItem(w))
    expect_eq(Item.Status.getShopPrice(w), 480)
    Item.Status.setShopItemID(w, 8)
    expect_eq(Item.Status.getShopPrice(w), 0, "goods the shop does not list")
    Item.Status.setShopItemID(w, 7)
    Item.Status.setUseIfTaken(w, true)
    expect_false(Item.Status.isShopItem(w))
    expect_eq(Item.Status.getShopPrice(w), 0, "used when taken: no goods")
    Item.Status.setUseIfTaken(w, false)
    Test.setDungeon(false)
    expect_eq(Item.Status.getShopPrice(w), 0, "outside a floor")
end)

case("prices", function()
    local w = Test.newItem(SWORD)
    local base = Item.getPrice(w)
    expect_eq(base, 200, "the demo sword's price")
    Item.Status.setBlessed(w, true)
    expect_eq(Item.getPrice(w), 1200)
    Item.Status.setCurse(w, true)
    expect_eq(Item.getPrice(w), 600)
    expect_eq(Item.getTotalPrice(w), 600)
end)

case("factory", function()
    local all = Item.Factory.getItemIDList()
    local expected = { 100, 300, 400, 800, 900, 1098, 10102, 10103, 10501, 20001, 100011, 100211, 110011, 120011 }
    expect_eq(#all, #expected)
    for i, id in ipairs(expected) do
        expect_eq(all[i], id, "ascending")
    end
    local materials = Item.Factory.getItemIDList(15)
    expect_eq(#materials, 3)
    expect_eq(materials[3], 10501)
    expect_eq(#Item.Factory.getItemIDList(15, 1), #expected, "the type is read only as the only argument")
    expect_eq(Item.Factory.getItemType(300), 10)
    expect_eq(Item.Factory.getRarity(400), 2)
    expect_eq(Item.Factory.getItemType(9), 0, "undefined")
    expect_eq(Item.Factory.getRarity(9), 0)
end)

case("an item's scripted action is queued", function()
    local w = Test.newItem(SWORD)
    Test.clearLog()
    Item.Action.doActionScript(w, "Script/Item/Swing.lua")
    expect_lines(Test.log(), { "pushScriptingForItem Script/Item/Swing.lua item " .. Item.getUniqueID(w) })
    Test.clearLog()
    Item.Action.doActionScript(nil, "Script/Item/Swing.lua")
    expect_eq(#Test.log(), 0, "no item, no action")
end)

case("recipes", function()
    local book = Item.getRecipes()
    expect_eq(#book, 60, "every product, the failed mixture included")
    expect_eq(#Item.getRecipes(true, 1), 60, "the flag is read only as the only argument")
    local makeable = Item.getRecipes(false)
    expect_true(#makeable < 60)
    local powder
    for _, entry in ipairs(book) do
        if entry.id == 10501 then
            powder = entry
        end
    end
    expect_eq(powder.recipes[1].id1 + powder.recipes[1].id2, 10102 + 10103)
    expect_eq(type(powder.name), "string")

    local blending = Game.blending.getRecipes()
    expect_eq(#blending, 59, "without the failed mixture")
    local function known()
        for _, entry in ipairs(blending) do
            if entry.productName == powder.name then
                return entry.isProduct
            end
        end
    end
    expect_false(known())
    expect_eq(Item.getProductionItemID(10103, 10102), 10501, "either order")
    expect_eq(Item.getProductionItemID(10102, 300), 20001, "no recipe")
    blending = Game.blending.getRecipes()
    expect_true(known(), "producing it made the recipe known")
    for _, entry in ipairs(blending) do
        for _, pair in ipairs(entry.recipes) do
            expect_eq(type(pair[1]), "string")
            expect_eq(type(pair[2]), "string")
        end
    end
end)

case("refused handles", function()
    local gone = Test.newItem(SWORD)
    Test.freeItem(gone)
    for _, h in ipairs({ 0, "item", gone, Test.newSign(18) }) do
        expect_nil(Item.getItemID(h))
        expect_nil(Item.getName(h))
        expect_nil(Item.getSignList(h))
        expect_nil(Item.getMainSign(h))
        expect_nil(Item.Status.getPrice(h))
        expect_nil(Item.Status.getShopPrice(h))
        expect_eq(pack(Item.getCellPoint(h)).n, 2)
        Item.setName(h, "x")
        Item.setMainSign(h, 18)
        Item.Status.setPrice(h, 5)
        Item.Action.doActionScript(h, "x.lua")
    end
end)
