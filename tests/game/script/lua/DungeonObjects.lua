-- The table Dungeon on the current floor: its actors, items and landforms, the cells' object
-- slots, the enemy list, spawning and placement. Test.setFloor makes a new current dungeon from
-- a plan ('.' floor, '#' wall, 'o' room floor); Test.putOnCell stands an actor or landform on a
-- cell, Test.putItemOnFloor lays an item there. The demo game's actors, landforms and items are
-- in the entries.

local MOSS = "Actor/Enemy/MOSS/MOSS01/"
local SPIKE = "Landform/Trap/Spike/"

local function point(x, y)
    return x .. "," .. y
end

local function keys(t)
    local list = {}
    for k in pairs(t) do
        list[#list + 1] = k
    end
    table.sort(list)
    return table.concat(list, ",")
end

-- A fake enemy in the turn order, standing on the cell.
local function standing(x, y)
    local a = Test.newActor(3)
    Test.addTurnActor(a)
    Test.putOnCell(a, x, y)
    return a
end

-- A demo enemy spawned on the cell; its life decides whether it is alive.
local function enemy(x, y)
    local a = Dungeon.createEnemy(MOSS, x, y)
    expect_eq(type(a), "userdata", "spawned on " .. point(x, y))
    return a
end

case("actor lists list the dead by default and number their entries without gaps", function()
    Test.setFloor({
        "ooooo",
        "ooooo",
    })
    local first, dead, last = enemy(0, 0), enemy(1, 0), enemy(2, 0)
    Actor.Status.setLife(first, 10)
    Actor.Status.setLife(dead, 0)
    Actor.Status.setLife(last, 3)
    for _, name in ipairs({ "getActorList", "getFloorActorList" }) do
        local all = Dungeon[name]()
        expect_eq(#all, 3, name)
        expect_eq(all[2], dead, name .. ": in turn order")
        local alive = Dungeon[name](false)
        expect_eq(keys(alive), "1,2", name .. " without the dead")
        expect_eq(alive[1], first)
        expect_eq(alive[2], last)
    end
    local room = Dungeon.getRoomFromActor(first)
    expect_eq(type(room), "userdata")
    expect_eq(#Dungeon.getRoomActorList(room, 0), 3)
    expect_eq(#Dungeon.getRoomActorList(room, 3, false), 2)
    expect_eq(#Dungeon.getRoomActorList(room, 1), 0, "no player in the room")
    expect_eq(Dungeon.getActorFromUniqueID(Actor.getUniqueID(last) + 0.75), last, "the number is truncated")
    expect_nil(Dungeon.getActorFromUniqueID(99999))
end)

case("neighbour lists are keyed by direction, absent where nothing qualifies", function()
    Test.setFloor({
        ".....",
        ".....",
        ".....",
        ".....",
    })
    local east, south = enemy(3, 1), enemy(2, 2)
    expect_eq(keys(Dungeon.getAroundActorList(2, 1)), "3,5")
    expect_eq(Dungeon.getAroundActorList(2, 1)[3], east)
    Actor.Status.setLife(south, 0)
    expect_eq(keys(Dungeon.getAroundActorList(2, 1)), "3,5", "the dead by default")
    expect_eq(keys(Dungeon.getAroundActorList(2, 1, false)), "3")

    local food, trap = Test.newFakeItem(0), Test.newFakeItem(12)
    Test.putItemOnFloor(food, 1, 0)
    Test.putItemOnFloor(trap, 3, 0)
    expect_eq(keys(Dungeon.getAroundItemList(2, 1)), "8", "item type 0 only")
    local all = Dungeon.getAroundItemList(2, 1, 1)
    expect_eq(keys(all), "2,8")
    expect_eq(all[2], trap)

    local landform = Test.newLandform(3)
    Test.putOnCell(landform, 1, 2)
    local around = Dungeon.getAroundLandformList(2, 1)
    expect_eq(around[6], landform, "south-west")
    expect_eq(keys(around), "6")
end)

case("cell slots and the cell queries look at the first object of each kind", function()
    Test.setFloor({
        "...",
        "...",
    })
    local a = enemy(1, 1)
    local item = Test.newFakeItem(0)
    Test.putItemOnFloor(item, 1, 1)
    local count, slots = Dungeon.getCellObjects(1, 1)
    expect_eq(count, 2)
    expect_eq(Dungeon.CellObject.getCellObjectType(Dungeon.CellObject.getCellObject(slots, 0)), "Actor")
    expect_eq(Dungeon.CellObject.getCellObject(slots, 1), item)
    expect_eq(Dungeon.CellObject.getCellObjectType(item), "Item")
    expect_nil(Dungeon.CellObject.getCellObject(slots, 2), "an empty slot")
    expect_nil(Dungeon.CellObject.getCellObject(slots, 4), "no slot 4")
    expect_nil(Dungeon.CellObject.getCellObject(slots, -1), "no slot -1")

    for _, at in ipairs({ { -1, 0 }, { 0, -1 }, { 3, 0 }, { 0, 2 } }) do
        local n, none = Dungeon.getCellObjects(at[1], at[2])
        expect_eq(n, 0, point(at[1], at[2]))
        expect_eq(type(none), "userdata", "a null pointer")
        expect_nil(Dungeon.checkActorInCell(at[1], at[2]), point(at[1], at[2]))
        expect_nil(Dungeon.checkItemInCell(at[1], at[2]))
    end

    expect_eq(Dungeon.checkActorInCell(1, 1), a)
    expect_eq(Dungeon.checkItemInCell(1, 1), item)
    expect_nil(Dungeon.checkLandformInCell(1, 1))
    Actor.Status.setLife(a, 0)
    expect_eq(Dungeon.checkActorInCell(1, 1), a, "a dead actor by default")
    expect_nil(Dungeon.checkActorInCell(1, 1, false))

    expect_true(Dungeon.CellObject.getVisible(a))
    Dungeon.CellObject.setVisible(a, false)
    expect_false(Dungeon.CellObject.getVisible(a))
    Dungeon.CellObject.setVisible(nil, false)
    expect_nil(Dungeon.CellObject.getVisible(nil))
end)

case("the enemy list draws by odds, falls back on unweighted entries and clears in place", function()
    Test.setFloor({
        "ooooo",
        "ooooo",
    })
    expect_eq(#Dungeon.getEnemyList(), 0)
    expect_nil(Dungeon.getPopEnemyInfo(), "an empty list draws nothing")
    expect_eq(Dungeon.getPopEnemyDirectory(), "")
    Dungeon.addEnemyList(MOSS, 100, 2)
    Dungeon.addEnemyList("Actor/Enemy/Other/")
    Dungeon.addEnemyList(string.rep("d", 130), -1)
    local list = Dungeon.getEnemyList()
    expect_eq(#list, 3)
    expect_eq(list[1], MOSS)
    expect_eq(list[3], string.rep("d", 127), "cut to 127 characters")
    local info = Dungeon.getPopEnemyInfo()
    expect_eq(info.dataDirectory, MOSS, "odds of 100 always win")
    expect_eq(info.odds, 100)
    expect_eq(info.grade, 2)
    expect_eq(Dungeon.getPopEnemyDirectory(), MOSS)

    local moss = Dungeon.createEnemy(MOSS, 1, 1)
    expect_eq(type(moss), "userdata")
    Dungeon.removeEnemyFromEnemyList(moss)
    list = Dungeon.getEnemyList()
    expect_eq(#list, 3, "the cleared record stays")
    expect_eq(list[1], "")
    local fallback = Dungeon.getPopEnemyInfo()
    expect_true(fallback.dataDirectory ~= "", "a cleared record is never drawn")
    expect_eq(fallback.odds, -1)
end)

case("spawning places on a random room point, refuses a full turn order and bad cells", function()
    Test.setFloor({
        "ooo..",
        "ooo.#",
    })
    local moss = Dungeon.createEnemy(MOSS, -1, -1)
    expect_eq(type(moss), "userdata")
    expect_eq(type(Dungeon.getRoomFromActor(moss)), "userdata", "a point of a room")
    expect_eq(Actor.getActorDirectory(moss), MOSS)
    expect_eq(Dungeon.getActorList()[1], moss, "joined the turn order")
    expect_nil(Dungeon.createEnemy("Actor/Enemy/Missing/", 3, 0), "a failed set-up")

    expect_nil(Dungeon.createLandform(SPIKE, 4, 1), "a wall")
    expect_nil(Dungeon.createLandform(SPIKE, 9, 9), "outside the map")
    local spike = Dungeon.createLandform(SPIKE, 3, 0)
    expect_eq(type(spike), "userdata")
    expect_eq(Dungeon.checkLandformInCell(3, 0), spike)
    expect_eq(Dungeon.getLandformList()[1], spike)
    local stairs = Dungeon.createLandform("Landform/Stairs/Down/", 0, 0)
    expect_eq(Landform.getName(stairs), "下り階段")
    expect_eq(#Dungeon.getLandformList(), 2)

    while not Dungeon.isMaxActor() do
        Test.addTurnActor(Test.newActor(3))
    end
    expect_eq(Dungeon.getMaxActor(), 20)
    expect_eq(Dungeon.getMaxLandform(), 80)
    local before = #Dungeon.getActorList()
    expect_nil(Dungeon.createEnemy(MOSS, 3, 1), "the turn order is full")
    expect_nil(Dungeon.popEnemy())
    expect_eq(#Dungeon.getActorList(), before)
end)

case("items: created on free floor only, found by ID, listed when on a cell", function()
    Test.setFloor({
        "...#",
    })
    expect_nil(Dungeon.createItem(100, 3, 0), "a wall")
    expect_nil(Dungeon.createItem(100, 5, 0), "outside the map")
    local cake = Dungeon.createItem(100, 0, 0)
    expect_eq(type(cake), "userdata")
    expect_nil(Dungeon.createItem(100, 0, 0), "an item lies there")
    expect_nil(Dungeon.createItem(999999, 1, 0), "no such item")
    local second = Dungeon.createItem(100, 2, 0)

    local found = Dungeon.findItemsByItemID(100)
    expect_eq(keys(found), "1,2")
    expect_eq(found[1], cake)
    expect_nil(Dungeon.findItemsByItemID(110011))
    expect_eq(#Dungeon.getItemList(true), 2)

    Dungeon.deleteCellObject(second)
    expect_eq(#Dungeon.getItemList(true), 1, "an item on no cell is not listed")
    expect_nil(Dungeon.checkItemInCell(2, 0))
end)

case("placement: around a point within a range, never onto an object of the same kind", function()
    Test.setFloor({
        "....",
        "....",
    })
    local a, b = standing(0, 0), standing(1, 0)
    expect_false(Dungeon.putCellObject(b, 0, 0), "an actor stands there")
    expect_false(Dungeon.putCellObject(b, 7, 0), "outside the map")
    expect_true(Dungeon.putCellObject(b, 3, 1))
    expect_eq(Dungeon.checkActorInCell(3, 1), b)
    expect_nil(Dungeon.checkActorInCell(1, 0), "it left its old cell")

    local found, x, y = Dungeon.putCellObjectAround(b, 0, 0, true, 0)
    expect_false(found)
    expect_eq(point(x, y), "-1,-1", "no cell within range 0")
    found, x, y = Dungeon.putCellObjectAround(b, 0, 0)
    expect_true(found)
    expect_eq(Dungeon.checkActorInCell(x, y), b)
    expect_true(math.abs(x) <= 1 and y <= 1, "a neighbour")
    expect_eq(Dungeon.checkActorInCell(0, 0), a)
end)
