-- The table Actor on the current floor: the actor's cell and room, its moves, path finding and
-- the path grid's markers. Test.setFloor makes a new current dungeon from a plan ('.' floor,
-- '#' wall, 'o' room floor); Test.putOnCell stands an actor or landform on a cell.

local function expect_step(from, to, what)
    expect_true(math.abs(from.x - to.x) <= 1 and math.abs(from.y - to.y) <= 1
        and not (from.x == to.x and from.y == to.y), what or "one step")
end

case("cell, room and moves", function()
    Test.setFloor({
        "ooo....",
        "ooo.#..",
        "ooo....",
    })
    local a = Test.newActor(3)
    expect_nil(Actor.getRoom(a), "on no cell")
    Test.putOnCell(a, 1, 1)
    local x, y = Actor.getCellPoint(a)
    expect_eq(x, 1)
    expect_eq(y, 1)
    expect_eq(type(Actor.getRoom(a)), "userdata", "in the room")
    Test.putOnCell(a, 3, 0)
    expect_nil(Actor.getRoom(a), "in a corridor")
    expect_true(Actor.isMovable(a, 3, 1))
    expect_false(Actor.isMovable(a, 4, 1), "a wall")
    expect_true(Actor.isThrough(a, 3, 1))
    expect_false(Actor.isThrough(a, 4, 1), "through a wall corner")
    local dx, dy = Actor.getDrawPosition(a)
    expect_eq(type(dx), "number")
    expect_eq(type(dy), "number")
end)

case("without a current dungeon", function()
    local a = Test.newActor(3)
    Test.putOnCell(a, 0, 0)
    Test.setDungeon(false)
    expect_nil(Actor.getRoom(a))
    expect_false(Actor.isMovable(a, 1, 0))
    expect_false(Actor.isThrough(a, 1, 0))
    local r = pack(Actor.findPath(a, nil, 1, 0, false))
    expect_eq(r.n, 1)
    expect_false(r[1])
    Actor.setMarker(0, 0)
    expect_false(Actor.isMarker(0, 0))
end)

case("refused actors", function()
    for _, h in ipairs({ nil, 0, "actor" }) do
        expect_nil(Actor.isPinch(h))
        expect_nil(Actor.isMovable(h, 0, 0))
        expect_nil(Actor.getRoom(h))
        expect_nil(Actor.findPath(h, nil, 0, 0, false))
        Actor.endTurn(h)
        Actor.endPlayerTurn(h)
    end
end)

case("a path: first step first, the list emptied", function()
    Test.setFloor({
        ".....",
        ".###.",
        ".....",
    })
    local a = Test.newActor(3)
    Test.putOnCell(a, 0, 1)
    local found, path = Actor.findPath(a, nil, 4, 1, false)
    expect_true(found)
    expect_eq(#path, 6, "around the wall, never across its corners")
    expect_step({ x = 0, y = 1 }, path[1], "the first step")
    for i = 2, #path do
        expect_step(path[i - 1], path[i])
    end
    expect_eq(path[#path].x, 4)
    expect_eq(path[#path].y, 1)

    found, path = Actor.findPath(a, nil, 4, 1, true)
    expect_false(found, "no straight line through the wall")
    expect_eq(#path, 0, "the list was emptied by the first call")
    Test.putOnCell(a, 0, 0)
    found, path = Actor.findPath(a, nil, 4, 0, true)
    expect_true(found, "a straight line along the top row")
    expect_eq(#path, 0, "the straight test fills no list")
    found, path = Actor.findPath(a, nil, 2, 1, false)
    expect_false(found, "into a wall")
    expect_eq(#path, 0)
end)

case("a player on a barricade tag is not searched for", function()
    Test.setFloor({ "......" })
    local a = Test.newActor(3)
    local p = Test.newActor(1)
    Test.putOnCell(a, 0, 0)
    Test.putOnCell(p, 4, 0)
    Test.setDungeonPlayer(p)
    Test.putOnCell(Test.newLandform(49), 4, 0) -- the barricade tag
    local r = pack(Actor.findPath(a, p, 3, 0, false))
    expect_eq(r.n, 1, "only the flag")
    expect_false(r[1])
    r = pack(Actor.findPath(a, Test.newActor(3), 3, 0, false))
    expect_eq(r.n, 2, "another target is searched for")
    expect_true(r[1])

    Test.putOnCell(p, 2, 0)
    Test.putOnCell(Test.newLandform(48), 2, 0)
    r = pack(Actor.findPath(a, p, 1, 0, false))
    expect_eq(r.n, 2, "another landform is no barricade")
    expect_true(r[1])
end)

case("markers of the path grid", function()
    Test.setFloor({ "...", "..." })
    expect_false(Actor.isMarker(1, 1))
    Actor.setMarker(1, 1)
    expect_true(Actor.isMarker(1, 1))
    expect_false(Actor.isMarker(1, 0))
    Actor.setMarker(9, 9)
    expect_false(Actor.isMarker(9, 9), "outside the map")
end)

case("pinch: life below 30 % of the total, or debility", function()
    local a = Test.newActor(3)
    Actor.Status.setMaxLife(a, 10)
    Actor.Status.setLife(a, 3)
    expect_false(Actor.isPinch(a), "exactly 30 %")
    Actor.Status.setLife(a, 2.9)
    expect_true(Actor.isPinch(a))
    Actor.Status.setLife(a, 10)
    Test.setCondition(a, 19, true)
    expect_true(Actor.isPinch(a), "debility")
end)

case("the game's player ends its turn through its input layer", function()
    local a = Test.newActor(3)
    local p = Test.newPlayer(true)
    Test.setPlayer(p)
    Test.clearLog()
    Actor.endPlayerTurn(p)
    expect_lines(Test.log(), { "requestEndTurn" })
    Test.clearLog()
    Actor.endPlayerTurn(a)
    Actor.endPlayerTurn(Test.newPlayer(true))
    expect_eq(#Test.log(), 0, "only the game's player asks its layer")
end)
