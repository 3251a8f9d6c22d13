-- The Dungeon table's sub-tables of the floor's services: the monster house and the shop with
-- their settling, the turn counter, the minimap, effects and popups, and the movie. Test.setFloor
-- makes a new current dungeon from a plan ('o' room floor, '+' a gate, '.' corridor floor); the
-- room scripts are Script/Test/House.lua and Shop.lua of the test data, whose setups write a log
-- line (Test.messages()).

local HOUSE = "Script/Test/House.lua"
local SHOP = "Script/Test/Shop.lua"

local function onlyRoom()
    expect_eq(Map.getRoomCount(), 1)
    return Map.getRoom(0)
end

case("a floor has one monster house; it is never made in the shop or off a plain floor", function()
    Test.setFloor({
        "ooo+.",
        "ooo..",
        "ooo..",
    })
    local room = onlyRoom()
    expect_true(Dungeon.MonsterHouse.canCreateMonsterHouse(nil), "no room at all")
    expect_true(Dungeon.MonsterHouse.canCreateMonsterHouse(room))
    Dungeon.setFloorType(1)
    expect_false(Dungeon.MonsterHouse.canCreateMonsterHouse(nil), "floor type 1")
    expect_false(Dungeon.MonsterHouse.createMonsterHouse(HOUSE, room))
    Dungeon.setFloorType(0)
    expect_true(Dungeon.MonsterHouse.createMonsterHouse(HOUSE, room, true))
    expect_lines(Test.messages(), { "1 house setup true" })
    Test.clearLog()
    expect_false(Dungeon.MonsterHouse.canCreateMonsterHouse(nil), "the floor has its house")
    expect_false(Dungeon.MonsterHouse.createMonsterHouse(HOUSE, room), "a second house")
    expect_eq(#Test.messages(), 0, "the script did not run again")
end)

case("a shop needs a room with one gate; without a shop nothing is owed or paid", function()
    Test.setFloor({
        "ooo+.",
        "ooo..",
        "ooo+.",
    })
    Test.useGameData()
    Game.Data.setPlayerMoney(500)
    expect_false(Dungeon.Shop.createShop(SHOP, onlyRoom()), "two gates")
    expect_false(Dungeon.Shop.createShop(SHOP, nil))
    expect_eq(Dungeon.Shop.getTotalSellPrice(), 0)
    expect_eq(Dungeon.Shop.getTotalBuyPrice(), 0)
    Dungeon.Shop.sellItem()
    Dungeon.Shop.buyItem()
    expect_nil(Dungeon.Shop.removeItem(1, 1))
    expect_eq(Game.Data.getPlayerMoney(), 500)
    expect_eq(#Test.messages(), 0, "no shop script ran")
end)

case("buying takes the player's item lying in the shop as goods; money stops at 999,999", function()
    Test.setFloor({
        "ooo+.",
        "ooo..",
        "ooo..",
    })
    Test.useGameData()
    local room = onlyRoom()
    expect_true(Dungeon.Shop.createShop(SHOP, room))
    expect_false(Dungeon.MonsterHouse.canCreateMonsterHouse(room), "the shop's room")
    local dropped = Test.newItem(100)
    Item.Status.setPrice(dropped, 300)
    Test.putItemOnFloor(dropped, 1, 1)
    expect_eq(Item.Status.getShopItemID(dropped), -1)
    expect_eq(Dungeon.Shop.getTotalBuyPrice(), 150, "half its price")
    Game.Data.setPlayerMoney(999900)
    Dungeon.Shop.buyItem()
    expect_eq(Game.Data.getPlayerMoney(), 999999)
    expect_true(Item.Status.getShopItemID(dropped) ~= -1, "goods now")
    expect_eq(Dungeon.Shop.getTotalBuyPrice(), 0, "no longer the player's")

    -- Cheaper goods are owed their price drop; selling settles and records the new price.
    Item.Status.setPrice(dropped, 200)
    expect_eq(Dungeon.Shop.getTotalSellPrice(), 100)
    Dungeon.Shop.sellItem()
    expect_eq(Game.Data.getPlayerMoney(), 999899)
    expect_eq(Dungeon.Shop.getTotalSellPrice(), 0)

    expect_eq(Dungeon.Shop.removeItem(1, 1), dropped)
    expect_eq(Item.Status.getShopItemID(dropped), -1)
    Dungeon.Shop.resetShopItem()
    expect_true(Item.Status.getShopItemID(dropped) ~= -1, "everything in the shop is goods again")
    Dungeon.Shop.clearShop()
    expect_eq(Dungeon.Shop.getTotalSellPrice(), 0)
    expect_true(Dungeon.MonsterHouse.canCreateMonsterHouse(room), "the room is plain again")
end)

case("turns, minimap and movie", function()
    Test.setFloor({ "..." })
    Dungeon.Turn.setTurnCount(41)
    expect_eq(Dungeon.Turn.getTurnCount(), 41)
    Dungeon.Turn.setSuspend(true)
    Dungeon.Turn.collectDeadActor()
    Dungeon.MiniMap.showMiniMap(false)
    Dungeon.MiniMap.setMiniMapOffset(12, -4)
    expect_false(Dungeon.Movie.isPlaying())
    Dungeon.Movie.play("Movie/Missing.ogv", "BackGround")
    expect_false(Dungeon.Movie.isPlaying(), "a file that does not open leaves no player")
    Dungeon.Movie.stop()
    Dungeon.Font.drawText("<3:COLOR>x</COLOR>", 10, 20)

    Test.setDungeon(false)
    Dungeon.Turn.setSuspend(true)
    expect_nil(Dungeon.Turn.getTurnCount())
    expect_false(Dungeon.Movie.isPlaying())
end)

case("effects: popups by integer or text, scripted effects off until switched on", function()
    Test.setFloor({ "..." })
    Test.useSceneLayers()
    Test.clearLog()
    Dungeon.Effect.addPopupText(7.9, 25)
    Dungeon.Effect.addPopupText(7, 2.5)
    Dungeon.Effect.addPopupText(7, "miss")
    expect_lines(Test.popups(), { "popup 7 25", "popup 7 2.5", "popup 7 miss" })

    expect_true(Dungeon.Effect.isActive(12345, true), "no such effect: the default")
    expect_false(Dungeon.Effect.isActive(12345, false))
    local screen = Dungeon.Effect.addScreenEffect("flash", 1, 2, "white")
    expect_true(screen > 0)
    expect_false(Dungeon.Effect.isActive(screen, true), "starts inactive")
    Dungeon.Effect.setActive(screen, true)
    expect_true(Dungeon.Effect.isActive(screen, false))
    local actor = Dungeon.Effect.addActorEffect("burst", Test.newActor(3), "red")
    local cell = Dungeon.Effect.addCellEffect("glow", 1, 0, "blue")
    expect_true(actor > screen and cell > actor, "each its own id")

    Test.setDungeon(false)
    expect_eq(Dungeon.Effect.addScreenEffect("flash", 1, 2, "white"), 0, "no floor: nothing made")
    expect_eq(Dungeon.Effect.addCellEffect("glow", 1, 0, "blue"), 0)
end)
