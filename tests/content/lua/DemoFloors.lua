-- The demo dungeon's floor scripts over a fresh current dungeon, as the floor set-up runs them:
-- "generate" builds the map, the player stands on the start, "setup" places what the floor
-- holds. The entries are the built archives. Cell type 1 is Floor.

local FLOORS = {
    "Dungeon\\T01\\001.lua",
    "Dungeon\\T01\\002.lua",
    "Dungeon\\T01\\003.lua",
}

-- The start of a floor, from its plan.
local function startOf(path)
    local plan = Lua.dofile((path:gsub("T01\\", "T01\\Plan\\")))
    return plan.startX, plan.startY
end

local function at(x, y)
    return "(" .. tostring(x) .. ", " .. tostring(y) .. ")"
end

local function expectRoomFloor(x, y, what)
    expect_true(Map.Cell.isRoom(x, y), what .. " on a room cell " .. at(x, y))
    expect_eq(Map.Cell.getCellType(x, y), 1, what .. " on floor " .. at(x, y))
end

-- What the floor set-up does between "generate" and "setup": the cells are pointed to the rooms.
local function pointCellsToRooms()
    for i = 0, Map.getRoomCount() - 1 do
        Map.setRoom(Map.getRoom(i))
    end
end

-- Loads the floor script into this state and runs the set-up's steps up to "setup"; answers the
-- player.
local function setUpFloor(path)
    Test.setDungeon(true)
    Lua.dofile(path)
    generate()
    pointCellsToRooms()
    local player = Test.newPlayer()
    Test.setDungeonPlayer(player)
    local x, y = startOf(path)
    Test.putOnCell(player, x, y)
    setup()
    return player, x, y
end

local function roomTypes()
    local types = {}
    for i = 0, Map.getRoomCount() - 1 do
        types[#types + 1] = Map.Room.getRoomType(Map.getRoom(i))
    end
    return types
end

local function count(list)
    local n = 0
    for _ in pairs(list) do
        n = n + 1
    end
    return n
end

case("each floor builds its plan's map with rooms and starts the player in a room", function()
    for _, path in ipairs(FLOORS) do
        local _, x, y = setUpFloor(path)
        local width, height = Map.getMapSize()
        expect_eq(width, 40, path)
        expect_eq(height, 21, path)
        expect_true(Map.getRoomCount() >= 3, path .. ": rooms")
        expectRoomFloor(x, y, path .. ": the start")
        expect_eq(Map.Cell.getCellType(0, 0), 3, path .. ": the border is hard wall")
        expect_true(Map.Chip.getLayerVisible(3) == true, path .. ": four visible chip layers")
        expect_eq(select("#", Map.Chip.getLayerVisible(4)), 0, path .. ": no fifth layer")
        expect_true(count(Dungeon.getEnemyList()) >= 2, path .. ": an enemy list")
    end
end)

case("each floor puts the walkable part of its minimap in a top corner, its start room's part clear of what lies beside her", function()
    -- 10 pixels a cell, centred on the 800 x 600 screen, then moved by the floor's offset. The
    -- player stands in the middle of the screen: her picture spans about x 340 to 416 from y 200
    -- down, and the cells beside her are drawn from about x 240 to 530 and from y 140 down.
    local corners = { "left", "right", "right" }
    for i, path in ipairs(FLOORS) do
        local _, sx, sy = setUpFloor(path)
        local width, height = Map.getMapSize()
        local offsetX, offsetY = Test.miniMapOffset()
        local left, top, right, bottom = width, height, -1, -1
        for y = 0, height - 1 do
            for x = 0, width - 1 do
                local cellType = Map.Cell.getCellType(x, y)
                if cellType == 1 or cellType == 4 then
                    left, right = math.min(left, x), math.max(right, x)
                    top, bottom = math.min(top, y), math.max(bottom, y)
                end
            end
        end
        local originX = math.floor((800 - width * 10) / 2) + offsetX
        local originY = math.floor((600 - height * 10) / 2) + offsetY
        expect_eq(originY + top * 10, 40, path .. ": below the gauge")
        expect_true(originY + (bottom + 1) * 10 < 460, path .. ": above the message window")
        -- The first cells drawn are the start room's.
        local _, roomLeft, roomRight, roomBottom = Map.Room.getRoomRect(Map.Cell.getRoom(sx, sy))
        expect_true(originY + (roomBottom + 1) * 10 < 140, path .. ": the start room's part above her neighbours")
        if corners[i] == "left" then
            expect_eq(originX + left * 10, 8, path .. ": against the left edge")
            expect_true(originX + (roomRight + 1) * 10 < 240, path .. ": the start room's part left of her neighbours")
        else
            expect_eq(originX + (right + 1) * 10, 792, path .. ": against the right edge")
            expect_true(originX + left * 10 > 416, path .. ": right of the player")
        end
    end
end)

case("setup puts the stairs, the trap and the items on free room floor", function()
    for _, path in ipairs(FLOORS) do
        local _, sx, sy = setUpFloor(path)
        local landforms = Dungeon.getLandformList()
        local names = {}
        for _, landform in ipairs(landforms) do
            local x, y = Landform.getCellPoint(landform)
            expectRoomFloor(x, y, path .. ": " .. Landform.getName(landform))
            names[#names + 1] = Landform.getName(landform)
        end
        local way = path == FLOORS[3] and "坑道の出口" or "下り階段"
        table.sort(names)
        local expected = { "トゲの罠", way }
        table.sort(expected)
        expect_eq(table.concat(names, ","), table.concat(expected, ","), path)
        local items = Dungeon.getItemList(true)
        expect_true(#items >= 3, path .. ": items")
        for _, item in ipairs(items) do
            local x, y = Item.getCellPoint(item)
            expectRoomFloor(x, y, path .. ": an item")
            expect_false(x == sx and y == sy, path .. ": nothing under the player")
        end
    end
    -- The wooden shield of floor 1 and the wooden sword of floor 3 carry their signs.
    for _, signed in ipairs({ { FLOORS[1], 120011, 116 }, { FLOORS[3], 110011, 18 } }) do
        setUpFloor(signed[1])
        local found = nil
        for _, item in ipairs(Dungeon.getItemList(true)) do
            if Item.getItemID(item) == signed[2] then
                found = item
            end
        end
        expect_eq(type(found), "userdata", signed[1] .. ": item " .. signed[2])
        if found ~= nil then
            expect_eq(#Item.getSignsBySignID(found, signed[3]), 1, signed[1] .. ": sign " .. signed[3])
        end
    end
end)

case("floor 2 opens a shop with its goods; floor 3 fills a monster house and plans its story", function()
    setUpFloor(FLOORS[1])
    expect_eq(table.concat(roomTypes(), ","), "0,0,0,0", "floor 1 has plain rooms")

    setUpFloor(FLOORS[2])
    expect_eq(table.concat(roomTypes(), ","), "0,0,2", "the south-west room is the shop")
    local goods = 0
    for _, item in ipairs(Dungeon.getItemList(true)) do
        if Item.Status.getShopItemID(item) ~= -1 then
            goods = goods + 1
            local x, y = Item.getCellPoint(item)
            expect_eq(Map.Room.getRoomType(Map.Cell.getRoom(x, y)), 2, "goods lie in the shop " .. at(x, y))
        end
    end
    expect_eq(goods, 6)
    expect_eq(Dungeon.Shop.getTotalSellPrice(), 0, "nothing taken yet")

    local player = setUpFloor(FLOORS[3])
    setupEvent()
    expect_true(Actor.Event.removeTurnEvent(player, "Script/Lib/Game/Action/ActionEvent/T01Story.lua", nil),
        "the story waits for the player's first turn")
    expect_eq(table.concat(roomTypes(), ","), "0,0,0,0,1", "the south-east room is the house")
    local house = Map.getRoom(4)
    local dwellers = Dungeon.getRoomActorList(house, 3)
    expect_eq(#dwellers, 6)
    expect_false(Dungeon.MonsterHouse.canCreateMonsterHouse(nil), "one house a floor")
end)

-- Test.log() lines of the blows the damage calculation resolved ("pushDamage <id> hit|miss ...").
local function blowsOn(actor)
    local prefix = "pushDamage " .. Actor.getUniqueID(actor) .. " "
    local n = 0
    for _, line in ipairs(Test.log()) do
        if line:sub(1, #prefix) == prefix then
            n = n + 1
        end
    end
    return n
end

local function runAttack(attacker)
    Lua.dofile("Script\\Lib\\Game\\Action\\Action\\AttackAction.lua")
    Game.Action.initialize(attacker)
    Game.Action.startAction()
    local frames = 1
    while Game.Action.updateAction(1 / 60) do
        frames = frames + 1
        expect_true(frames < 100, "the attack ends")
        if frames >= 100 then
            break
        end
    end
    Game.Action.endAction()
    return frames
end

case("the player's attack queues the attack action, which strikes the actor it faces only", function()
    Test.setFloor({
        "#####",
        "#...#",
        "#####",
    })
    local player = Test.newScriptedActor("Actor/Player/PLYR/", 1)
    Test.putOnCell(player, 2, 1)
    local moss = Dungeon.createEnemy("Actor/Enemy/MOSS/MOSS01/", 3, 1)
    expect_eq(type(moss), "userdata")
    Test.clearLog()

    expect_true(Actor.callMethod(player, 1, "command_doActorAttack"), "a condition's attack starts")
    expect_lines(Test.log(), {
        "pushAction script Script/Lib/Game/Action/Action/AttackAction.lua owner " .. Actor.getUniqueID(player) ..
            " target -",
    })

    Test.clearLog()
    Actor.Status.setDirection(player, 2)
    expect_eq(runAttack(player), 10)
    expect_eq(blowsOn(moss), 1, "east: the moss")
    local x, y = Actor.getDrawOffset(player)
    expect_eq(x, 0, "the lunge is undone")
    expect_eq(y, 0)

    Test.clearLog()
    Actor.Status.setDirection(player, 6)
    runAttack(player)
    expect_eq(blowsOn(moss), 0, "west: nobody")
    Actor.Status.setDirection(player, 0)
    runAttack(player)
    expect_eq(blowsOn(moss), 0, "north: a wall")
end)

-- The log lines that end with text.
local function messagesEndingWith(text)
    local found = {}
    for _, line in ipairs(Test.messages()) do
        if line:sub(-#text) == text then
            found[#found + 1] = line
        end
    end
    return found
end

case("a creature felled by her blow is named in the log as she earns its experience; one that lives is not", function()
    Test.setFloor({
        "#####",
        "#...#",
        "#####",
    })
    local player = Test.newScriptedActor("Actor/Player/PLYR/", 1)
    Test.setDungeonPlayer(player)
    Test.putOnCell(player, 2, 1)
    Actor.Status.setDirection(player, 2)
    local moss = Dungeon.createEnemy("Actor/Enemy/MOSS/MOSS01/", 3, 1)
    local exp = Actor.Status.getEXP(player) or 0

    Actor.Status.setLife(moss, 99)
    Test.clearLog()
    runAttack(player)
    expect_eq(blowsOn(moss), 1)
    expect_true(Actor.isAlive(moss), "the moss lives through the blow")
    expect_eq(#messagesEndingWith("を倒した！"), 0, "no word of a fall")
    expect_eq(Actor.Status.getEXP(player) or 0, exp)

    Actor.Status.setLife(moss, 1)
    Test.clearLog()
    runAttack(player)
    expect_true(not Actor.isAlive(moss), "the moss falls")
    expect_lines(messagesEndingWith("を倒した！"), { "1 <3:COLOR>コケダマ</COLOR>を倒した！" })
    expect_eq(Actor.Status.getEXP(player), exp + 4, "its experience")

    -- Felled by nobody's blow, a spike's, it just falls.
    local lollop = Dungeon.createEnemy("Actor/Enemy/LOLP/LOLP01/", 1, 1)
    Actor.Status.setLife(lollop, 0)
    Test.clearLog()
    Lua.dofile("Script\\Lib\\Actor\\Defeat.lua")
    expect_true(Actor.Defeat.afterBlow(lollop, nil, "トゲの罠"))
    local fell = messagesEndingWith("は倒れた。")
    expect_eq(#fell, 1, "one line")
    expect_eq(Actor.Status.getEXP(player), exp + 4, "no experience for her")
end)

case("the loading screen wants a second, then draws the dungeon's name and floor", function()
    Lua.dofile("Script\\Dungeon\\Loading.lua")
    Game.Setting.Result.setLastFloorNumber(0)
    initialize("Dungeon/T01/002.lua", "Dungeon/T01/", "Dungeon/T01/", 2)
    expect_eq(Game.Setting.Result.getLastFloorNumber(), 2, "the arrival is recorded for the result")
    expect_true(update(0.6))
    expect_true(update(0.3))
    expect_false(update(0.2), "a second has passed")
    Test.clearLog()
    draw()
    local glyphs, fills = 0, 0
    for _, line in ipairs(Test.log()) do
        if line:sub(1, 5) == "draw " then
            glyphs = glyphs + 1
        elseif line:sub(1, 5) == "fill " then
            fills = fills + 1
        end
    end
    expect_eq(fills, 1, "the black ground")
    expect_eq(glyphs, 8, "灰の坑道 and 地下2階")
end)

case("after a refused suspend point the loading screen tells it for five seconds", function()
    local function glyphDraws()
        Test.clearLog()
        draw()
        local glyphs = 0
        for _, line in ipairs(Test.log()) do
            if line:sub(1, 5) == "draw " then
                glyphs = glyphs + 1
            end
        end
        return glyphs
    end
    Lua.dofile("Script\\Dungeon\\Loading.lua")
    Test.noteRefusedSave("c.bin001.bin", "c.bin001.bin.unread")
    initialize("Dungeon/T01/001.lua", "Dungeon/T01/", "Dungeon/T01/", 1)
    expect_eq(Game.Save.takeRefusedSave(), nil, "taken to be told")
    expect_true(update(1.5))
    expect_true(update(3.0))
    expect_false(update(0.6), "five seconds have passed")
    -- 灰の坑道 and 地下1階; the two lines of words (18 and 17 glyphs) and the 19 letters of the name.
    expect_eq(glyphDraws(), 8 + 18 + 17 + 19)

    -- The next arrival has nothing to tell.
    initialize("Dungeon/T01/002.lua", "Dungeon/T01/", "Dungeon/T01/", 2)
    expect_false(update(1.1))
    expect_eq(glyphDraws(), 8)
end)

-- Runs a scripted action's script the way the action manager does, at most `limit` updates;
-- answers the number of updates it ran.
local function runAction(path, owner, limit)
    Game.Action = nil
    Lua.dofile(path)
    Game.Action.initialize(owner)
    Game.Action.startAction()
    local updates = 1
    while Game.Action.updateAction(1 / 60) and updates < limit do
        updates = updates + 1
    end
    Game.Action.endAction()
    return updates
end

case("the turn-count events warn twice, then the meltdown ends the run", function()
    Test.setFloor({ "ooo" })
    Test.useSceneLayers()
    local player = Test.newScriptedActor("Actor/Player/PLYR/", 1)
    Test.putOnCell(player, 1, 0)
    for _, name in ipairs({ "caution700", "caution800" }) do
        Test.clearLog()
        expect_eq(runAction("Script\\Lib\\Game\\Action\\ActionEvent\\" .. name .. ".lua", player, 100), 1, name)
        expect_eq(#Test.messages(), 2, name .. ": a warning")
        expect_true(Actor.Status.getLife(player) > 0, name)
    end
    Test.clearLog()
    local updates = runAction("Script\\Lib\\Game\\Action\\ActionEvent\\meltdown.lua", player, 1000)
    expect_true(updates > 1 and updates < 1000, "it ends after its flash")
    expect_eq(Actor.Status.getLife(player), 0, "the player falls")
    local result = Test.resultSetting()
    expect_eq(result.dead, 1)
    expect_eq(result.cause, "核の炎に包まれた。")
    Test.clearLayers()
end)

case("a pebble hits the first actor in the line of fire; a wall or nobody stops it", function()
    Test.setFloor({
        "########",
        "#......#",
        "########",
    })
    local player = Test.newScriptedActor("Actor/Player/PLYR/", 1)
    Test.putOnCell(player, 1, 1)
    local moss = Dungeon.createEnemy("Actor/Enemy/MOSS/MOSS01/", 4, 1)
    local life = Actor.Status.getLife(moss)
    Actor.Status.setDirection(player, 2)
    Test.clearLog()
    runAction("Script\\Lib\\Game\\Action\\Action\\ShootAction.lua", player, 100)
    expect_eq(blowsOn(moss), 1, "east: the moss three cells away")
    expect_eq(Actor.Status.getLife(moss), life - 2)

    Actor.Status.setDirection(player, 6)
    Test.clearLog()
    runAction("Script\\Lib\\Game\\Action\\Action\\ShootAction.lua", player, 100)
    expect_eq(blowsOn(moss), 0, "west: the wall")
    local messages = Test.messages()
    expect_eq(messages[#messages], "1 石は何にも当たらなかった。")
end)

case("the mist drifts for as long as the floor lasts; the gauge shows the player", function()
    Test.setFloor({ "ooo" })
    Game.Effect = nil
    Lua.dofile("Script\\Lib\\Game\\MapEffect\\Mist.lua")
    Game.Effect.initialize()
    for _ = 1, 600 do
        expect_true(Game.Effect.update(1 / 60))
    end
    Test.clearRenderQueue()
    Test.clearLog()
    Game.Effect.draw()
    Test.runRenderQueue()
    -- The mist picture is drawn by the build (texture-gen), so these archives have none: the
    -- banks reach the sprite without a picture, which draws nothing, and nothing is drawn in
    -- their place.
    local fills = 0
    for _, line in ipairs(Test.log()) do
        if line:sub(1, 5) == "fill " or (line:sub(1, 5) == "draw " and line:sub(1, 10) ~= "draw null ") then
            fills = fills + 1
        end
    end
    expect_eq(fills, 0, "no flat veils")
    Game.Effect.terminate()

    fills = 0
    local player = Test.newScriptedActor("Actor/Player/PLYR/", 1)
    Lua.dofile("Script\\HUD\\PLYR\\PlayerGauge.lua")
    setPlayer(player)
    update(1 / 60)
    Test.clearLog()
    draw()
    for _, line in ipairs(Test.log()) do
        if line:sub(1, 5) == "fill " then
            fills = fills + 1
        end
    end
    expect_eq(fills, 3, "the band under the gauge, the life bar and its frame")
end)

-- Floor 2 made and set up with the player at its start: the player, and where she stands.
local function shopFloorWithPlayer()
    Test.useGameData()
    Test.setDungeon(true)
    Lua.dofile(FLOORS[2])
    generate()
    pointCellsToRooms()
    local player = Test.newScriptedActor("Actor/Player/PLYR/", 1)
    Test.setDungeonPlayer(player)
    local startX, startY = startOf(FLOORS[2])
    Test.putOnCell(player, startX, startY)
    setup()
    return player, startX, startY
end

-- The first of the floor's items that are a shop's goods.
local function firstGoods()
    for _, item in ipairs(Dungeon.getItemList(true)) do
        if Item.Status.getShopItemID(item) ~= -1 then
            return item
        end
    end
    expect_true(false, "the floor has goods")
end

case("going out with unpaid goods asks for the price, and pays it from a purse that holds it", function()
    local player = shopFloorWithPlayer()
    local goods = firstGoods()
    -- Picked up in the shop, then carried back out to the start.
    Test.putOnCell(player, Item.getCellPoint(goods))
    Dungeon.toPlayerItem(goods)
    Test.putOnCell(player, startOf(FLOORS[2]))
    local owed = Dungeon.Shop.getTotalSellPrice()
    expect_true(owed > 0, "the goods left the shop")

    Game.Data.setPlayerMoney(owed - 1)
    Test.clearLog()
    Actor.callEvent(player, "onRoomOut")
    expect_eq(Game.Data.getPlayerMoney(), owed - 1, "too little: nothing paid")
    local messages = Test.messages()
    expect_true(messages[#messages]:find("お支払いください") ~= nil, messages[#messages])

    Game.Data.setPlayerMoney(owed + 5)
    Actor.callEvent(player, "onRoomOut")
    expect_eq(Game.Data.getPlayerMoney(), 5)
    expect_eq(Dungeon.Shop.getTotalSellPrice(), 0, "paid")
    Actor.callEvent(player, "onRoomOut")
    expect_eq(Game.Data.getPlayerMoney(), 5, "paid once")
end)

-- The demo enemies' turn, as each enemy's "actor.lua" takes it through the shared library.
-- Floor 1's start room: the player on the start, an enemy put where a case wants it.
local function enemyNearPlayer(dx, dy)
    local player, x, y = setUpFloor(FLOORS[1])
    local moss = Dungeon.createEnemy("Actor/Enemy/MOSS/MOSS01/", x + dx, y + dy)
    expect_eq(type(moss), "userdata", "a moss at " .. at(x + dx, y + dy))
    Lua.require("Script.Lib.Actor.Enemy")
    Test.clearLog()
    return player, moss, x, y
end

case("an enemy next to the player strikes her; one that sees her steps nearer; one that does not waits",
    function()
        local player, moss, x, y = enemyNearPlayer(1, 1)
        local life = Actor.Status.getLife(player)
        expect_eq(Actor.Enemy.takeTurn(moss), "attack")
        expect_eq(Actor.Status.getDirection(moss), 7, "it faces her (north-west)")
        expect_lines(Test.log(), {
            "pushAction script Script/Lib/Game/Action/Action/AttackAction.lua owner " .. Actor.getUniqueID(moss) ..
                " target -",
        })
        Test.clearLog()
        runAttack(moss)
        expect_eq(blowsOn(player), 1, "the blow lands on her")
        expect_true(Actor.Status.getLife(player) <= life, "a modest blow at most")
        expect_true(Actor.Status.getLife(player) > life - 5, "a modest blow at most")

        -- Three cells east in the same room: one step west, towards her.
        local _, far, fx, fy = enemyNearPlayer(3, 0)
        expect_eq(Actor.Enemy.takeTurn(far), "move")
        local id = Actor.getUniqueID(far)
        expect_lines(Test.log(), {
            "pushAction move " .. id .. " to " .. (x + 2) .. "," .. y .. " owner " .. id,
        })

        -- The moss in the far south-east room of floor 1 cannot see her in the start room.
        setUpFloor(FLOORS[1])
        local hidden = Dungeon.createEnemy("Actor/Enemy/MOSS/MOSS01/", 30, 15)
        expect_eq(type(hidden), "userdata")
        Test.clearLog()
        expect_eq(Actor.Enemy.takeTurn(hidden), "wait")
        expect_eq(#Test.log(), 0, "nothing queued")
    end)

-- The room's cells, row by row, that are floor with nothing on them.
local function freeCells(room)
    local cells = {}
    local top, left, right, bottom = Map.Room.getRoomRect(room)
    for y = top, bottom do
        for x = left, right do
            if Map.Cell.getCellType(x, y) == 1 and Dungeon.getCellObjects(x, y) == 0 then
                cells[#cells + 1] = { x, y }
            end
        end
    end
    return cells
end

case("a creature that arrives in the shop goes to the next room with a free cell; one that arrives elsewhere stays", function()
    setUpFloor(FLOORS[2])
    Lua.require("Script.Lib.Actor.Enemy")
    local rooms, shopIndex = {}, nil
    for i = 0, Map.getRoomCount() - 1 do
        rooms[i] = Map.getRoom(i)
        if Map.Room.getRoomType(rooms[i]) == 2 then
            shopIndex = i
        end
    end
    expect_true(shopIndex ~= nil, "floor 2 has its shop")
    local count = Map.getRoomCount()
    local shop = rooms[shopIndex]
    local nextRoom = rooms[(shopIndex + 1) % count]
    local afterThat = rooms[(shopIndex + 2) % count]
    expect_true(Map.Room.getRoomType(nextRoom) ~= 2 and Map.Room.getRoomType(afterThat) ~= 2,
        "the two rooms after the shop are no shops")

    local function arriveInShop()
        local cell = freeCells(shop)[1]
        local moss = Dungeon.createEnemy("Actor/Enemy/MOSS/MOSS01/", cell[1], cell[2])
        expect_eq(type(moss), "userdata", "a moss in the shop")
        Actor.Enemy.leaveShop(moss)
        return moss
    end
    local function expectAloneIn(moss, room, what)
        local x, y = Actor.getCellPoint(moss)
        expect_true(Map.Cell.getRoom(x, y) == room, what .. ": in the expected room, not " .. at(x, y))
        expect_eq(Map.Cell.getCellType(x, y), 1, what .. ": on floor " .. at(x, y))
        expect_eq(Dungeon.getCellObjects(x, y), 1, what .. ": alone on " .. at(x, y))
    end

    local first = freeCells(nextRoom)[1]
    local moss = arriveInShop()
    expectAloneIn(moss, nextRoom, "the first moss")
    expect_eq(at(Actor.getCellPoint(moss)), at(first[1], first[2]), "the next room's first free cell")

    -- With the next room full (an item on every free cell), the one after it takes the creature.
    for _, cell in ipairs(freeCells(nextRoom)) do
        expect_true(Dungeon.createItem(100, cell[1], cell[2]) ~= nil, "an onigiri on " .. at(cell[1], cell[2]))
    end
    expect_eq(#freeCells(nextRoom), 0, "the next room is full")
    expectAloneIn(arriveInShop(), afterThat, "the second moss")

    local _, sx, sy = setUpFloor(FLOORS[1])
    local outside = Dungeon.createEnemy("Actor/Enemy/MOSS/MOSS01/", sx + 1, sy)
    Actor.Enemy.leaveShop(outside)
    expect_eq(at(Actor.getCellPoint(outside)), at(sx + 1, sy), "it stays where it came")
end)

case("each demo enemy's script takes the shared turn and keeps its own numbers", function()
    setUpFloor(FLOORS[3])
    local kinds = {
        { "Actor/Enemy/MOSS/MOSS01/", "コケダマ", 8 },
        { "Actor/Enemy/MOSS/MOSS02/", "オオコケダマ", 14 },
        { "Actor/Enemy/LOLP/LOLP01/", "ロロップ", 10 },
        { "Actor/Enemy/GLRM/GLRM01/", "グレム", 12 },
    }
    for i, kind in ipairs(kinds) do
        local enemy = Dungeon.createEnemy(kind[1], 1 + i, 6)
        if enemy == nil then
            enemy = Test.newScriptedActor(kind[1], 3)
        end
        expect_eq(type(enemy), "userdata", kind[1])
        -- Enemies' names are drawn in the enemy colour.
        expect_true(Actor.getName(enemy):find(kind[2], 1, true) ~= nil, kind[1] .. ": " .. Actor.getName(enemy))
        expect_eq(Actor.Status.getMaxLife(enemy), kind[3], kind[1])
        expect_true(Actor.Status.getAttack(enemy) <= 5, kind[1] .. ": modest damage")
        expect_eq(Actor.callMethod(enemy, 1, "checkAbility", 1), false, kind[1])
    end
end)

case("floor 3's exit clears the expedition when the player arrives, not when an enemy does", function()
    local player = setUpFloor(FLOORS[3])
    local exit = nil
    for _, landform in ipairs(Dungeon.getLandformList()) do
        if Landform.getName(landform) == "坑道の出口" then
            exit = landform
        end
    end
    expect_eq(type(exit), "userdata", "the exit lies on floor 3")
    -- The exit's own script, run here as its landform runs it.
    local saved = { initialize = Landform.initialize, onTurn = Landform.onTurn, Event = Landform.Event }
    Lua.dofile("Landform\\Stairs\\Exit\\landform.lua")
    Landform.initialize(exit)
    local moss = Dungeon.createEnemy("Actor/Enemy/MOSS/MOSS01/", 20, 9)
    if moss ~= nil then
        Landform.Event.onActorIn(moss)
        expect_eq(Test.resultSetting().cleared, 0, "an enemy clears nothing")
    end
    Landform.Event.onActorIn(player)
    expect_eq(Test.resultSetting().cleared, 1, "the clear")
    Landform.initialize, Landform.onTurn, Landform.Event = saved.initialize, saved.onTurn, saved.Event
end)

-- The items of the floor with that item ID.
local function itemsOf(id)
    local found = {}
    for _, item in ipairs(Dungeon.getItemList(true)) do
        if Item.getItemID(item) == id then
            found[#found + 1] = item
        end
    end
    return found
end

-- Runs an item's own action script over (taker, item) the way the item action runs it.
local function runItemAction(taker, item)
    Game.Action = nil
    Lua.dofile((Item.getItemActionScriptFileName(item):gsub("/", "\\")))
    Game.Action.initialize(taker, item)
    Game.Action.startAction()
    expect_false(Game.Action.updateAction(1 / 60), "done at once")
    Game.Action.endAction()
end

case("gold lies on floors 1 and 2; taken by the player it fills the purse up to 999,999 and is gone", function()
    local GOLD = 900
    Test.useGameData()
    local player, sx, sy = setUpFloor(FLOORS[1])
    local gold = itemsOf(GOLD)
    expect_eq(#gold, 1, "gold on floor 1")
    local knives = itemsOf(800)
    expect_eq(#knives, 1, "a throwing knife on floor 1")
    local kx, ky = Item.getCellPoint(knives[1])
    expect_eq(Map.Cell.getRoom(kx, ky), Map.Cell.getRoom(sx, sy), "the knife lies in the start room")

    -- Taking it runs its action instead of filling the inventory.
    local coins = gold[1]
    expect_true(Item.Status.getUseIfTaken(coins), "taken, it is used")
    local x, y = Item.getCellPoint(coins)
    expect_eq(Map.Cell.getRoom(x, y), Map.Cell.getRoom(sx, sy), "the gold lies in the start room")
    local amount = Item.Status.getPrice(coins)
    expect_true(amount > 0, "some gold")
    -- An enemy on the coins leaves them where they lie.
    local moss = Test.newScriptedActor("Actor/Enemy/MOSS/MOSS01/", 3)
    Game.Data.setPlayerMoney(250)
    runItemAction(moss, coins)
    expect_eq(Game.Data.getPlayerMoney(), 250, "no money for an enemy")
    expect_eq(#itemsOf(GOLD), 1, "still there")

    Test.clearLog()
    runItemAction(player, coins)
    expect_eq(Game.Data.getPlayerMoney(), 250 + amount)
    expect_lines(Test.messages(), { "1 " .. amount .. "ゴールドを拾った。" })
    expect_eq(#itemsOf(GOLD), 0, "no gold left on the floor")
    expect_eq(Dungeon.checkItemInCell(x, y), nil, "the cell is empty")
    expect_eq(Actor.Item.getItemCount(player), 0, "nothing in the inventory")

    -- Floor 2's gold, taken by a player whose purse is nearly full.
    player = setUpFloor(FLOORS[2])
    gold = itemsOf(GOLD)
    expect_eq(#gold, 1, "gold on floor 2")
    Game.Data.setPlayerMoney(999999 - 1)
    runItemAction(player, gold[1])
    expect_eq(Game.Data.getPlayerMoney(), 999999, "the purse holds 999,999 at most")
    expect_eq(#itemsOf(GOLD), 0)
end)

-- Throws the knife as the throw action does: its throw script over (thrower, knife, flag,
-- direction), updated until it ends.
local function runThrow(thrower, knife, direction)
    Game.Action = nil
    Lua.dofile((Item.getItemThrowScriptFileName(knife):gsub("/", "\\")))
    Game.Action.initialize(thrower, knife, true, direction)
    Game.Action.startAction()
    local updates = 1
    while Game.Action.updateAction(1 / 60) and updates < 100 do
        updates = updates + 1
    end
    Game.Action.endAction()
    return updates
end

case("a thrown knife flies along the line, breaks on the first enemy it hits, and falls where it stops", function()
    Test.setFloor({
        "##########",
        "#........#",
        "##########",
    })
    local player = Test.newScriptedActor("Actor/Player/PLYR/", 1)
    Test.setDungeonPlayer(player)
    Test.putOnCell(player, 2, 1)
    local near = Dungeon.createEnemy("Actor/Enemy/MOSS/MOSS01/", 5, 1)
    local far = Dungeon.createEnemy("Actor/Enemy/MOSS/MOSS01/", 7, 1)
    local life = Actor.Status.getLife(near)
    local knife = Actor.Item.createItem(player, 800)
    expect_eq(type(knife), "userdata", "a knife in hand")
    Actor.Status.setDirection(player, 2)

    Test.clearLog()
    expect_true(runThrow(player, knife, -1) > 1, "it flies for a while")
    expect_eq(blowsOn(near), 1, "east: the first moss")
    expect_eq(blowsOn(far), 0, "not the one behind it")
    expect_eq(Actor.Status.getLife(near), life - 4, "a modest blow")
    expect_eq(Actor.Item.getItemCount(player), 0, "the knife left her hand")
    expect_eq(#itemsOf(800), 0, "and broke")

    -- Thrown west by the direction the throw names (she still faces east), it hits the wall and
    -- lies on the last cell before it.
    knife = Actor.Item.createItem(player, 800)
    Test.clearLog()
    runThrow(player, knife, 6)
    expect_eq(blowsOn(near) + blowsOn(far), 0, "nobody is hit")
    expect_eq(Actor.Item.getItemCount(player), 0)
    local x, y = Item.getCellPoint(knife)
    expect_eq(x, 1, "it fell before the wall")
    expect_eq(y, 1)
    expect_eq(#itemsOf(800), 1, "a floor item again")
    local messages = Test.messages()
    expect_eq(messages[#messages], "1 <#Other:ICON>投げナイフは床に落ちた。")
end)

-- The item menu's 使う and 投げる run "Script/Item/Use.lua" and "Script/Item/Throw.lua" over the
-- item alone. A corridor with the player at its west end, facing east.
local function playerInCorridor()
    Test.setFloor({
        "##########",
        "#........#",
        "##########",
    })
    local player = Test.newScriptedActor("Actor/Player/PLYR/", 1)
    Test.setDungeonPlayer(player)
    Test.putOnCell(player, 2, 1)
    Actor.Status.setDirection(player, 2)
    return player
end

-- Runs the menu's use on the item; when it handed the item to the item's own use, runs that
-- as the item action does. Answers whether it did.
local function useFromMenu(player, item)
    Test.clearLog()
    runAction("Script\\Item\\Use.lua", item, 10)
    local handed = "pushAction item " .. Actor.getUniqueID(player) .. " item " .. Item.getUniqueID(item)
    local log = Test.log()
    if #log == 0 then
        return false
    end
    expect_lines(log, { handed })
    runItemAction(player, item)
    return true
end

case("food and draughts used from the menu act on the player and are gone; other items stay", function()
    local player = playerInCorridor()
    Actor.Status.setMaxLife(player, 15)
    local id = Actor.getUniqueID(player)
    -- Item, life and fullness before, and after.
    local uses = {
        { 100, "食べた", 5, 20, 5, 70 },
        { 100, "食べた", 5, 80, 5, 100 }, -- fullness stops at its maximum
        { 300, "飲んだ", 3, 50, 13, 50 },
        { 300, "飲んだ", 12, 50, 15, 50 }, -- life stops at its maximum
    }
    for _, use in ipairs(uses) do
        local what = use[1] .. " at life " .. use[3] .. ", fullness " .. use[4]
        Actor.Status.setLife(player, use[3])
        Actor.Status.setHungerPoint(player, use[4])
        local item = Actor.Item.createItem(player, use[1])
        local name = Item.getDisplayName(item, true)
        expect_true(useFromMenu(player, item), what .. ": handed to its use")
        expect_eq(Actor.Status.getLife(player), use[5], what)
        expect_eq(Actor.Status.getHungerPoint(player), use[6], what)
        expect_eq(Actor.Item.getItemCount(player), 0, what .. ": gone")
        expect_eq(blowsOn(player), 0, what .. ": no flinch, as from a blow")
        expect_eq(Test.messages()[1], "1 " .. Actor.getName(player) .. "は" .. name .. "を" .. use[2] .. "。", what)
        if use[1] == 300 then
            expect_lines(Test.popups(), { "popup " .. id .. " " .. (use[5] - use[3]) }, what)
        end
    end

    -- Underfoot, the food leaves the floor.
    local lying = Test.newItem(100)
    Test.putItemOnFloor(lying, 2, 1)
    Actor.Status.setHungerPoint(player, 10)
    expect_true(useFromMenu(player, lying))
    expect_eq(Actor.Status.getHungerPoint(player), 60)
    expect_eq(Dungeon.checkItemInCell(2, 1), nil, "eaten off the floor")

    -- The failed mixture confuses her.
    expect_true(useFromMenu(player, Actor.Item.createItem(player, 20001)))
    expect_true(Actor.Condition.isCondition(player, 1), "confused")
    expect_eq(Actor.Item.getItemCount(player), 0)

    -- A sword has no use: a line, and it stays in her hand.
    local sword = Actor.Item.createItem(player, 110011)
    expect_false(useFromMenu(player, sword), "nothing handed on")
    expect_lines(Test.messages(), { "1 " .. Item.getDisplayName(sword, true) .. "は使えない。" })
    expect_eq(Actor.Item.getItem(player, 0), sword)
end)

-- Thrown through the menu; answers the frames it flew.
local function throwFromMenu(item)
    Test.clearLog()
    return runAction("Script\\Item\\Throw.lua", item, 100)
end

case("an ordinary item thrown from the menu strikes the first enemy for 1 and falls at its feet, or lands", function()
    local player = playerInCorridor()
    local near = Dungeon.createEnemy("Actor/Enemy/MOSS/MOSS01/", 5, 1)
    local far = Dungeon.createEnemy("Actor/Enemy/MOSS/MOSS01/", 7, 1)
    local life = Actor.Status.getLife(near)
    local rice = Actor.Item.createItem(player, 100)
    expect_true(throwFromMenu(rice) > 1, "it flies for a while")
    expect_eq(blowsOn(near), 1, "east: the first moss")
    expect_eq(blowsOn(far), 0, "not the one behind it")
    expect_eq(Actor.Status.getLife(near), life - 1)
    expect_eq(Actor.Item.getItemCount(player), 0, "it left her hand")
    local x, y = Item.getCellPoint(rice)
    expect_true(x ~= nil and math.abs(x - 5) <= 1 and math.abs(y - 1) <= 1, "at the moss's feet " .. at(x, y))

    -- Her equipped sword thrown west leaves her hand, its picture with it, and lands before the
    -- wall. (Its attach script finds no picture here: a cell of one stands for it.)
    local sword = Actor.Item.createItem(player, 110011)
    Actor.Item.attachItem(player, sword, true)
    local held = Actor.getWeaponAnimation(player)
    PellowLib.addChipData(held, 0)
    expect_true(PellowLib.getChipDataCount(held) > 0, "she holds it")
    Actor.Status.setDirection(player, 6)
    throwFromMenu(sword)
    expect_eq(blowsOn(near) + blowsOn(far), 0, "nobody is hit")
    expect_eq(Actor.Item.getEquippedWeaponItem(player), nil, "no longer equipped")
    expect_eq(PellowLib.getChipDataCount(held), 0, "no longer drawn in her hand")
    expect_eq(Actor.Item.getItemCount(player), 0)
    x, y = Item.getCellPoint(sword)
    expect_eq(at(x, y), at(1, 1), "it fell before the wall")
    local messages = Test.messages()
    expect_eq(messages[#messages], "1 " .. Item.getDisplayName(sword, true) .. "は床に落ちた。")

    -- A cursed sword she wears does not leave her hand.
    local cursed = Actor.Item.createItem(player, 110011)
    Actor.Item.attachItem(player, cursed)
    Item.Status.setCurse(cursed, true)
    expect_eq(throwFromMenu(cursed), 1, "no flight")
    expect_eq(Actor.Item.getEquippedWeaponItem(player), cursed)
    expect_eq(#Test.messages(), 1, "a line says why")

    -- Thrown from underfoot, it moves along the floor (to where the sword lay).
    Item.removeItem(sword)
    local stone = Test.newItem(10102)
    Test.putItemOnFloor(stone, 2, 1)
    throwFromMenu(stone)
    expect_eq(at(Item.getCellPoint(stone)), at(1, 1))
    expect_eq(Dungeon.checkItemInCell(2, 1), nil, "gone from her cell")
end)

-- The item menu's 置く queues a put action over (owner, item, her cell) with the shared put
-- script; run here as that action runs it. Answers the log's lines.
local function putFromMenu(owner, item)
    Test.clearLog()
    Game.Action = nil
    Lua.dofile("Script\\Item\\Put.lua")
    local x, y = Actor.getCellPoint(owner)
    Game.Action.initialize(owner, item, x, y)
    Game.Action.startAction()
    expect_eq(Game.Action.updateAction, nil, "done at once")
    return Test.messages()
end

case("an item put down leaves the bag for her cell, or the free floor beside it, and is seen there", function()
    local player = playerInCorridor()
    local knife = Actor.Item.createItem(player, 800)
    local name = Item.getDisplayName(knife, true)
    expect_lines(putFromMenu(player, knife), { "1 " .. Actor.getName(player) .. "は" .. name .. "を置いた。" })
    expect_eq(Actor.Item.getItemCount(player), 0, "out of the bag")
    expect_eq(Dungeon.checkItemInCell(2, 1), knife, "at her feet")
    expect_true(Item.getVisible(knife), "seen where it lies")
    expect_eq(#itemsOf(800), 1, "a floor item")

    -- Her cell is taken by the knife: the rice ball goes to the free floor beside her.
    local rice = Actor.Item.createItem(player, 100)
    putFromMenu(player, rice)
    expect_eq(at(Item.getCellPoint(rice)), at(3, 1), "east of her")
    expect_eq(Dungeon.checkItemInCell(2, 1), knife, "the knife still lies under her")
    expect_eq(Actor.Item.getItemCount(player), 0)
end)

case("a worn item put down is taken off first; a cursed one, or one with nowhere to lie, stays as it was", function()
    local player = playerInCorridor()
    local sword = Actor.Item.createItem(player, 110011)
    Actor.Item.attachItem(player, sword, true)
    -- Its attach script finds no picture here: a cell of one stands for it.
    local held = Actor.getWeaponAnimation(player)
    PellowLib.addChipData(held, 0)
    putFromMenu(player, sword)
    expect_eq(Actor.Item.getEquippedWeaponItem(player), nil, "no longer worn")
    expect_eq(PellowLib.getChipDataCount(held), 0, "no longer drawn in her hand")
    expect_eq(Dungeon.checkItemInCell(2, 1), sword)

    local cursed = Actor.Item.createItem(player, 110011)
    Actor.Item.attachItem(player, cursed)
    Item.Status.setCurse(cursed, true)
    expect_eq(#putFromMenu(player, cursed), 1, "a line says why")
    expect_eq(Actor.Item.getEquippedWeaponItem(player), cursed, "still worn")
    expect_eq(Actor.Item.getItemCount(player), 1, "still hers")

    -- A closet with an item at her feet: nothing around can hold another.
    Test.setFloor({
        "###",
        "#.#",
        "###",
    })
    Test.putOnCell(player, 1, 1)
    Test.putItemOnFloor(Test.newItem(100), 1, 1)
    Item.Status.setCurse(cursed, false)
    local shield = Actor.Item.createItem(player, 120011)
    Actor.Item.attachItem(player, shield, true)
    for _, item in ipairs({ cursed, shield }) do
        local messages = putFromMenu(player, item)
        expect_lines(messages, { "1 " .. Item.getDisplayName(item, true) .. "を置く場所がない。" })
        expect_true(Item.isOwner(item, player), "still hers")
    end
    expect_eq(Actor.Item.getEquippedWeaponItem(player), cursed, "worn again")
    expect_eq(Actor.Item.getEquippedShieldItem(player), shield, "worn again")
end)

case("unpaid goods put down in the shop are the shop's again: nothing owed, nothing to sell", function()
    Test.useGameData()
    local player = setUpFloor(FLOORS[2])
    local goods = firstGoods()
    local id = Item.Status.getShopItemID(goods)
    local shopX, shopY = Item.getCellPoint(goods)
    Test.putOnCell(player, shopX, shopY)
    Dungeon.toPlayerItem(goods)
    putFromMenu(player, goods)
    expect_eq(Item.Status.getShopItemID(goods), id, "still priced")
    expect_eq(Dungeon.checkItemInCell(shopX, shopY), goods)
    expect_eq(Dungeon.Shop.getTotalSellPrice(), 0, "nothing owed")
    expect_eq(Dungeon.Shop.getTotalBuyPrice(), 0, "not hers to sell")
end)

-- Floor 2's goods with this item id.
local function goodsOf(id)
    for _, item in ipairs(Dungeon.getItemList(true)) do
        if Item.Status.getShopItemID(item) ~= -1 and Item.getItemID(item) == id then
            return item
        end
    end
    expect_true(false, "the shop sells " .. id)
end

case("goods that lost their tag outside are still asked for on the way out, never on a later purchase", function()
    local player, startX, startY = shopFloorWithPlayer()
    local shield = goodsOf(120011)
    local potion = goodsOf(20001)
    local shieldPrice, potionPrice = Item.getPrice(shield), Item.getPrice(potion)
    local function lastMessage()
        local messages = Test.messages()
        return messages[#messages] or ""
    end
    local function leave()
        Test.clearLog()
        Actor.callEvent(player, "onRoomOut")
        return lastMessage()
    end

    -- Taken in the shop and carried out with too little to pay: she is asked.
    Game.Data.setPlayerMoney(0)
    Test.putOnCell(player, Item.getCellPoint(shield))
    Dungeon.toPlayerItem(shield)
    Test.putOnCell(player, startX, startY)
    expect_true(leave():find("代金" .. shieldPrice .. "ゴールドをお支払いください") ~= nil, lastMessage())

    -- Put down out here and taken back: the tag is gone, the debt is not.
    putFromMenu(player, shield)
    Dungeon.toPlayerItem(shield)
    expect_eq(Item.Status.getShopItemID(shield), -1, "taken outside the shop: no tag")
    expect_eq(Dungeon.Shop.getTotalSellPrice(), shieldPrice, "still owed")
    expect_true(leave():find("代金" .. shieldPrice .. "ゴールドをお支払いください") ~= nil,
        "asked again without a tagged good: " .. lastMessage())
    Game.Data.setPlayerMoney(1000)
    expect_eq(leave(), "1 代金" .. shieldPrice .. "ゴールドを支払った。")
    expect_eq(Game.Data.getPlayerMoney(), 1000 - shieldPrice)
    expect_eq(Dungeon.Shop.getTotalSellPrice(), 0, "paid")

    -- A purchase after that costs its own price.
    Test.putOnCell(player, Item.getCellPoint(potion))
    Dungeon.toPlayerItem(potion)
    Test.putOnCell(player, startX, startY)
    expect_eq(leave(), "1 代金" .. potionPrice .. "ゴールドを支払った。")
    expect_eq(Game.Data.getPlayerMoney(), 1000 - shieldPrice - potionPrice)
end)
