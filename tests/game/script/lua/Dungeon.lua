-- The table Dungeon on the current floor: its properties, the terrain changes dig, burst and
-- breakingWall, rooms and their random points, the cells around an actor and the lines of fire.
-- Test.setFloor makes a new current dungeon from a plan ('.' floor, '#' wall, 'H' hard wall,
-- '~' water, 'o' room floor).

local function point(x, y)
    return x .. "," .. y
end

case("floor properties are read back as set; texts are cut to 127 characters", function()
    Test.setDungeon(true)
    Dungeon.setBackgroundColor(300, 2, -1)
    expect_eq(table.concat({ Dungeon.getBackgroundColor() }, ","), "44,2,255", "each channel modulo 256")
    Dungeon.setFloorType(2)
    expect_eq(Dungeon.getFloorType(), 2)
    Dungeon.setWallType(7)
    expect_eq(Dungeon.getWallType(), 7)
    for _, name in ipairs({ "EnableDarkness", "Robber", "BrightFloor", "Cleared" }) do
        local set = Dungeon["set" .. name]
        local get = Dungeon["get" .. name] or Dungeon["check" .. name] or Dungeon["is" .. name]
        set(true)
        expect_eq(get(), true, name)
        set(false)
        expect_eq(get(), false, name)
    end
    Dungeon.setDropTableFilePath("Dungeon/Drop.lua")
    expect_eq(Dungeon.getDropTableFilePath(), "Dungeon/Drop.lua")
    Dungeon.setClearEventScriptFilePath(string.rep("あ", 130))
    expect_eq(Dungeon.getClearEventScriptFilePath(), string.rep("あ", 127))
    Dungeon.setBGMFilePath("BGM/Deep.ogg")
    expect_eq(Dungeon.getBGMFilePath(), "BGM/Deep.ogg")
    expect_eq(Dungeon.getDungeonScriptFilePath(), "")
    expect_eq(Dungeon.getPrevDungeonScriptFilePath(), "")
    expect_eq(Dungeon.isAvailable(), true)
end)

case("without a current dungeon only isAvailable answers", function()
    Test.setDungeon(false)
    expect_eq(Dungeon.isAvailable(), false)
    for _, name in ipairs({ "getBackgroundColor", "getFloorNumber", "getFloorType", "isCleared",
        "getBGMFilePath", "getRandomRoom", "breakingWall", "checkAttackPossible" }) do
        expect_eq(select("#", Dungeon[name]()), 0, name)
    end
    expect_eq(select("#", Dungeon.dig(1, 1, true)), 0)
    expect_eq(select("#", Dungeon.getShootableActor(nil)), 0)
    Dungeon.setFloorType(3)
    Dungeon.requestNextDungeon("x.lua")
    Dungeon.jumpScene(4)
    Dungeon.addLogMessage("x")
    Dungeon.openItemMenu("Script/UI/ItemMenu.lua")
end)

case("dig: walls only unless any type; water beside makes brink, fire heat", function()
    Test.setFloor({
        "#####",
        "#.#~#",
        "##.##",
        "#####",
    })
    expect_eq(select("#", Dungeon.dig(1, 1, false)), 0, "a floor cell is no wall")
    expect_eq(select("#", Dungeon.dig(9, 1, true)), 0, "outside the map")
    expect_eq(Dungeon.dig(1, 2, false, false), true)
    expect_eq(Map.Cell.getCellType(1, 2), 2, "not applied")
    expect_eq(Dungeon.dig(1, 2, false), true)
    expect_eq(Map.Cell.getCellType(1, 2), 1, "plain floor")
    -- (2, 1) has water to the east and fire to the south-west, whichever comes first.
    local fire = Test.newLandform(2)
    Test.putOnCell(fire, 1, 2)
    expect_eq(Dungeon.dig(2, 1, false), true)
    expect_eq(Map.Cell.getCellType(2, 1), 6, "brink beats heat")
    expect_eq(Dungeon.dig(0, 3, false), true)
    expect_eq(Map.Cell.getCellType(0, 3), 8, "heat beside fire only")
    expect_eq(Dungeon.dig(2, 2, true), true, "any type")
    expect_eq(Map.Cell.getCellType(2, 2), 6, "water to the north-east")
end)

case("burst takes the first item that is no fixture, any with force", function()
    Test.setFloor({ "...", "..." })
    local fixture = Test.newFakeItem(0)
    Item.Status.setAnotherOption(fixture, 2)
    Test.putItemOnFloor(fixture, 1, 0)
    expect_eq(select("#", Dungeon.burst(0, 0, true)), 0, "an empty cell")
    expect_eq(select("#", Dungeon.burst(1, 0, false)), 0, "a fixture stays")
    expect_eq(Dungeon.burst(1, 0, true), true)
    expect_eq(select("#", Dungeon.burst(1, 0, true)), 0, "gone")
    local plain = Test.newFakeItem(0)
    Item.Status.setAnotherOption(plain, 5)
    Test.putItemOnFloor(plain, 2, 1)
    expect_eq(Dungeon.burst(2, 1, false), true)
end)

case("getPlayer is the floor's player; checkItemInCell the item lying on a cell", function()
    Test.setFloor({ "...", "..." })
    expect_nil(Dungeon.getPlayer(), "no player yet")
    local p = Test.newActor(1)
    Test.putOnCell(p, 1, 1)
    Test.setDungeonPlayer(p)
    expect_eq(Dungeon.getPlayer(), p)
    local item = Test.newFakeItem(0)
    Test.putItemOnFloor(item, 1, 1)
    expect_eq(Dungeon.checkItemInCell(1, 1), item, "under the player")
    expect_nil(Dungeon.checkItemInCell(0, 0), "an empty cell")
    expect_nil(Dungeon.checkItemInCell(3, 0), "outside the map")
    expect_nil(Dungeon.checkItemInCell(-1, 1), "outside the map")
    Test.setDungeon(false)
    expect_eq(select("#", Dungeon.getPlayer()), 0)
    expect_eq(select("#", Dungeon.checkItemInCell(1, 1)), 0)
end)

case("breakingWall opens the floor into one room once; nothing to break keeps the rooms", function()
    Test.setFloor({
        "HHHHHH",
        "Hoo#.H",
        "Hoo~.H",
        "HHHHHH",
    })
    Map.Room.setRoomType(Map.getRoom(0), 2)
    expect_eq(Dungeon.breakingWall(), true)
    expect_eq(Map.getRoomCount(), 1)
    local room = Map.getRoom(0)
    expect_eq(table.concat({ Map.Room.getRoomRect(room) }, ","), "0,0,5,3")
    expect_eq(Map.Room.getRoomType(room), 2, "the shop room's type")
    expect_eq(Map.Cell.getCellType(3, 1), 1)
    expect_eq(Map.Cell.getCellType(3, 2), 1)
    expect_eq(Map.Cell.getCellType(0, 0), 3)
    expect_eq(Map.Cell.getRoom(4, 2), room, "cells belong to the new room")
    expect_eq(Dungeon.breakingWall(), false, "nothing left to break")
    expect_eq(Map.getRoomCount(), 1)
end)

case("random rooms and room points", function()
    Test.setFloor({
        "oo.",
        "oo.",
    })
    local room = Dungeon.getRandomRoom()
    expect_eq(room, Map.getRoom(0), "the only room")
    expect_eq(point(Dungeon.getRandomRoomPoint(room, false)), "-1,-1", "neither for actors nor items")
    expect_eq(point(Dungeon.getRandomRoomPoint(nil, true)), "0,0", "no room")
    for _, cell in ipairs({ { 0, 0 }, { 1, 0 }, { 0, 1 } }) do
        Test.putOnCell(Test.newActor(3), cell[1], cell[2])
    end
    expect_eq(point(Dungeon.getRandomRoomPoint(room, true)), "1,1", "the only free cell")
    local x, y = Dungeon.getRandomRoomPoint(room, false, true)
    expect_true(x >= 0 and x <= 1 and y >= 0 and y <= 1, "items may lie under actors")
    Test.putOnCell(Test.newActor(3), 1, 1)
    expect_eq(point(Dungeon.getRandomRoomPoint(room, true)), "-1,-1", "every cell taken")
    Test.setDungeon(true)
    expect_nil(Dungeon.getRandomRoom(), "no room")
end)

case("checkRoomActorExist finds an actor by unique id in the room or around it", function()
    Test.setFloor({
        ".....",
        ".oo..",
        ".....",
    })
    local a = Test.newActor(3, 77)
    Test.putOnCell(a, 3, 2)
    local room = Map.getRoom(0)
    expect_true(Dungeon.checkRoomActorExist(room, 77), "on the ring around the room")
    expect_false(Dungeon.checkRoomActorExist(room, 78))
    Test.putOnCell(a, 4, 2)
    expect_false(Dungeon.checkRoomActorExist(room, 77), "two cells away")
end)

case("getAroundCell: the nearest neighbour for Near, the farthest for anything else", function()
    Test.setFloor({
        ".....",
        ".....",
    })
    local mover = Test.newActor(3)
    local target = Test.newActor(3)
    Test.putOnCell(mover, 1, 0)
    Test.putOnCell(target, 4, 0)
    expect_eq(point(Dungeon.getAroundCell(mover, target, "Near")), "2,0")
    expect_eq(point(Dungeon.getAroundCell(mover, target, "Far")), "0,1")
    expect_eq(point(Dungeon.getAroundCell(mover, target, "near")), "0,1", "only Near is near")
    expect_eq(point(Dungeon.getAroundCell(mover, nil, "Near")), "-1,-1")
end)

case("checkAttackPossible needs an actor on the first cell", function()
    Test.setFloor({ "...", "..." })
    Test.putOnCell(Test.newActor(3), 0, 0)
    expect_true(Dungeon.checkAttackPossible(0, 0, 1, 0, 0))
    expect_false(Dungeon.checkAttackPossible(1, 0, 0, 0, 0), "nobody stands on the first cell")
end)

case("lines of fire: the object, the last cell and the direction; a table along a pierce", function()
    Test.setFloor({
        "#######",
        "#.....#",
        "#######",
    })
    local shooter = Test.newActor(3)
    Test.putOnCell(shooter, 1, 1)
    Actor.Status.setDirection(shooter, 6)
    local r = pack(Dungeon.getShootableActor(shooter))
    expect_eq(r.n, 4)
    expect_nil(r[1], "facing the wall at once: no target")
    expect_eq(point(r[2], r[3]), "1,1", "the cell before the wall")
    expect_eq(r[4], 6)

    local first = Test.newActor(3)
    local second = Test.newActor(3)
    Test.putOnCell(first, 3, 1)
    Test.putOnCell(second, 4, 1)
    Actor.Status.setDirection(shooter, 2)
    r = pack(Dungeon.getShootableActor(shooter, 20))
    expect_eq(r[1], first)
    expect_eq(point(r[2], r[3]), "3,1")
    r = pack(Dungeon.getShootableActor(shooter, 2, 20, 0, true, false))
    expect_eq(type(r[1]), "table", "a pierce gives every cell")
    expect_eq(r[1][1], first)
    expect_eq(r[1][2], second)
    expect_nil(r[1][3], "the end cell holds no actor")
    expect_eq(point(r[2], r[3]), "5,1")
    expect_eq(r[4], 2)
    r = pack(Dungeon.getShootableActor(shooter, 1))
    expect_nil(r[1], "range 1 reaches no actor")
    expect_eq(point(r[2], r[3]), "2,1")
    r = pack(Dungeon.getShootableItem(shooter))
    expect_eq(point(r[2], r[3]), "2,1", "a thrown item lands before an actor")
    r = pack(Dungeon.getShootableActor(shooter, 2, 20))
    expect_nil(r[1], "three arguments: no direction")
    expect_eq(point(r[2], r[3]), "1,1", "the shooter's own cell")
    expect_eq(r[4], -1)
end)
