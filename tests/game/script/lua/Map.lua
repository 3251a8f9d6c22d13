-- The table Map on the current dungeon's map: size, cells and their types, rooms and gates,
-- ponds, and the Base64 arrays an editor exports (16-byte records of four little-endian
-- 32-bit fields, one per cell in row order). Each case starts on a new dungeon;
-- Test.scriptFloorDraws names what the floor's random draws give.

-- The Base64 text of whole records (each {f0, f1, f2, f3}).
local alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"

local function base64(bytes)
    local out = {}
    for i = 1, #bytes, 3 do
        local a, b, c = bytes[i], bytes[i + 1], bytes[i + 2]
        local n = a * 65536 + (b or 0) * 256 + (c or 0)
        local digits = {}
        for k = 4, 1, -1 do
            digits[k] = n % 64
            n = math.floor(n / 64)
        end
        out[#out + 1] = alphabet:sub(digits[1] + 1, digits[1] + 1) .. alphabet:sub(digits[2] + 1, digits[2] + 1)
        out[#out + 1] = b and alphabet:sub(digits[3] + 1, digits[3] + 1) or "="
        out[#out + 1] = c and alphabet:sub(digits[4] + 1, digits[4] + 1) or "="
    end
    return table.concat(out)
end

local function records(list)
    local bytes = {}
    for _, record in ipairs(list) do
        for _, field in ipairs(record) do
            local v = field < 0 and field + 4294967296 or field
            for _ = 1, 4 do
                bytes[#bytes + 1] = v % 256
                v = math.floor(v / 256)
            end
        end
    end
    return base64(bytes)
end

-- A room-data array from a plan: "R" room cell, "G" gate cell, anything else no record.
local function roomArray(plan)
    local list = {}
    for _, row in ipairs(plan) do
        for x = 1, #row do
            local c = row:sub(x, x)
            list[#list + 1] = c == "R" and { 1, 0, 1, 0 } or c == "G" and { 1, 0, 2, 0 } or { 0, 0, 0, 0 }
        end
    end
    return records(list)
end

-- A new dungeon whose map has the plan's size and types: "." Floor, "#" Wall, "~" Water, " " None.
local types = { ["."] = 1, ["#"] = 2, ["~"] = 4, [" "] = 0 }
local function newMap(plan)
    Test.setDungeon(true)
    Map.create(48, #plan[1], #plan)
    local list = {}
    for _, row in ipairs(plan) do
        for x = 1, #row do
            local t = types[row:sub(x, x)]
            list[#list + 1] = { 1, 0, t % 4, math.floor(t / 4) }
        end
    end
    Map.Cell.setCellTypeArrayFromBase64(records(list))
    Map.clearRoom()
end

local function rect(room)
    return table.concat({ Map.Room.getRoomRect(room) }, ",")
end

local function points(list)
    local out = {}
    for _, p in ipairs(list) do
        out[#out + 1] = p.x .. "," .. p.y
    end
    return table.concat(out, " ")
end

case("create sizes the map with one room over it; a refused size leaves it empty", function()
    Test.setDungeon(true)
    Map.create(48, 30, 20)
    local w, h = Map.getMapSize()
    expect_eq(w, 30)
    expect_eq(h, 20)
    expect_eq(Map.getRoomCount(), 1)
    expect_eq(rect(Map.getRoom(0)), "0,0,29,19")
    expect_eq(Map.Room.getRoomType(Map.getRoom(0)), 0)
    expect_eq(Map.Cell.getCellType(29, 19), 0)
    for _, size in ipairs({ { 48, 0, 5 }, { 48, 65, 64 }, { 0, 4, 4 } }) do
        Map.create(size[1], size[2], size[3])
        expect_eq(table.concat({ Map.getMapSize() }, ","), "0,0", "size after create" .. table.concat(size, ","))
        expect_eq(Map.getRoomCount(), 0)
    end
end)

case("cell types are read and set inside the map; outside reads 0 and sets nothing", function()
    newMap({ "...", "..." })
    Map.Cell.setCellType(2, 1, 4)
    expect_eq(Map.Cell.getCellType(2, 1), 4)
    expect_eq(Map.Cell.getCellType(0, 0), 1)
    for _, p in ipairs({ { -1, 0 }, { 3, 0 }, { 0, 2 }, { 0, -1 } }) do
        Map.Cell.setCellType(p[1], p[2], 2)
        expect_eq(Map.Cell.getCellType(p[1], p[2]), 0, "outside " .. p[1] .. "," .. p[2])
    end
    -- A type beyond the list is kept as it was set.
    Map.Cell.setCellType(0, 0, 17)
    expect_eq(Map.Cell.getCellType(0, 0), 17)
end)

case("the cell-type array gives f2 + 4 x f3 where f0 is 1 and None elsewhere, for every cell", function()
    Test.setDungeon(true)
    Map.create(48, 4, 1)
    Map.Cell.setCellType(3, 0, 2)
    Map.Cell.setCellTypeArrayFromBase64(records({ { 1, 7, 1, 0 }, { 2, 0, 1, 0 }, { 1, 0, 2, 1 }, { 0, 0, 1, 0 } }))
    expect_eq(Map.Cell.getCellType(0, 0), 1, "f1 is ignored")
    expect_eq(Map.Cell.getCellType(1, 0), 0, "f0 other than 1")
    expect_eq(Map.Cell.getCellType(2, 0), 6, "Brink")
    expect_eq(Map.Cell.getCellType(3, 0), 0, "a cell set before is written too")
end)

case("records missing from a short or damaged cell-type array read as zero", function()
    Test.setDungeon(true)
    Map.create(48, 3, 1)
    for x = 0, 2 do
        Map.Cell.setCellType(x, 0, 2)
    end
    Map.Cell.setCellTypeArrayFromBase64(records({ { 1, 0, 1, 0 } }))
    expect_eq(table.concat({ Map.Cell.getCellType(0, 0), Map.Cell.getCellType(1, 0), Map.Cell.getCellType(2, 0) }, ","),
        "1,0,0")
    -- Decoding stops at a character outside the alphabet: the second record is cut short.
    local text = records({ { 1, 0, 0, 1 }, { 1, 0, 1, 0 } })
    Map.Cell.setCellTypeArrayFromBase64(text:sub(1, 24) .. "!" .. text:sub(25))
    expect_eq(Map.Cell.getCellType(0, 0), 4)
    expect_eq(Map.Cell.getCellType(1, 0), 0)
    Map.Cell.setCellTypeArrayFromBase64("")
    expect_eq(Map.Cell.getCellType(0, 0), 0)
end)

case("the room array joins room cells within two cells of a room and starts a room beyond", function()
    local plans = {
        { name = "a 2 x 2 block", rooms = { "2,2,3,3" },
            plan = { "........", "........", "..RR....", "..RR....", "........" } },
        { name = "a cell two columns away joins", rooms = { "2,2,5,3" },
            plan = { "........", "........", "..RR....", "..RR.R..", "........" } },
        { name = "a cell three columns away starts a room", rooms = { "2,2,3,3", "3,6,6,3" },
            plan = { "........", "........", "..RR....", "..RR..R.", "........" } },
        { name = "a lone cell is its own room", rooms = { "1,6,6,1" },
            plan = { "........", "......R.", "........", "........", "........" } },
        { name = "rooms apart by one cell become one", rooms = { "0,0,4,0" },
            plan = { "RR.RR...", "........", "........", "........", "........" } },
    }
    for _, p in ipairs(plans) do
        Test.setDungeon(true)
        Map.create(48, 8, 5)
        Map.clearRoom()
        Map.Room.setRoomDataArrayFromBase64(roomArray(p.plan))
        local got = {}
        for i = 0, Map.getRoomCount() - 1 do
            got[#got + 1] = rect(Map.getRoom(i))
            expect_eq(Map.Room.getRoomType(Map.getRoom(i)), 0, p.name)
        end
        expect_eq(table.concat(got, " "), table.concat(p.rooms, " "), p.name)
        expect_false(Map.Cell.isRoom(2, 2), p.name .. ": cells are not linked")
    end
end)

case("a gate joins the first room it lies within two cells of; one farther away is dropped", function()
    Test.setDungeon(true)
    Map.create(48, 9, 5)
    Map.clearRoom()
    Map.Room.setRoomDataArrayFromBase64(roomArray({
        "G.....RR.",
        "......RR.",
        ".G.......",
        "RR.....G.",
        "RR......G",
    }))
    expect_eq(Map.getRoomCount(), 2)
    local first, second = Map.getRoom(0), Map.getRoom(1)
    expect_eq(rect(first), "0,6,7,1")
    expect_eq(rect(second), "3,0,1,4")
    -- (1, 2) is near the second room; (0, 0) and (8, 4) are three cells from every room;
    -- (7, 3) is two rows under the first.
    expect_eq(Map.getRoomGateCount(first), 1)
    expect_eq(table.concat({ Map.getRoomGate(first, 0) }, ","), "7,3")
    expect_eq(Map.getRoomGateCount(second), 1)
    expect_eq(table.concat({ Map.getRoomGate(second, 0) }, ","), "1,2")
end)

case("room detection on a map that has rooms appends and addresses its own", function()
    Test.setDungeon(true)
    Map.create(48, 6, 3) -- holds the whole-map room
    Map.Room.setRoomDataArrayFromBase64(roomArray({ "......", "...RR.", "..G..." }))
    expect_eq(Map.getRoomCount(), 2)
    expect_eq(rect(Map.getRoom(0)), "0,0,5,2")
    expect_eq(Map.getRoomGateCount(Map.getRoom(0)), 0)
    expect_eq(rect(Map.getRoom(1)), "1,3,4,1")
    expect_eq(table.concat({ Map.getRoomGate(Map.getRoom(1), 0) }, ","), "2,2")
    -- Records the short array does not reach read as zero: they make no room.
    Map.Room.setRoomDataArrayFromBase64(records({ { 1, 0, 1, 0 } }))
    expect_eq(Map.getRoomCount(), 3)
    expect_eq(rect(Map.getRoom(2)), "0,0,0,0")
end)

case("rooms: add, gates, setRoom links the cells of the rectangle inside the map", function()
    newMap({ "........", "........", "........", "........" })
    local room = Map.addRoom(1, 4, 6, 2)
    expect_eq(Map.getRoomCount(), 1)
    expect_eq(Map.getRoom(0), room)
    expect_eq(rect(room), "1,4,6,2")
    expect_false(Map.Cell.isRoom(4, 1), "not linked before setRoom")
    Map.setRoom(room)
    local linked = {}
    for y = 0, 3 do
        for x = 0, 7 do
            if Map.Cell.isRoom(x, y) then
                expect_eq(Map.Cell.getRoom(x, y), room)
                linked[#linked + 1] = x .. "," .. y
            end
        end
    end
    expect_eq(table.concat(linked, " "), "4,1 5,1 6,1 4,2 5,2 6,2")
    expect_false(Map.Cell.isRoom(-1, 1))
    expect_nil(Map.Cell.getRoom(8, 1))
    expect_nil(Map.Cell.getRoom(0, 0))
    -- A rectangle reaching beyond the map links only its cells inside.
    local wide = Map.addRoom(-5, 6, 100, 0)
    Map.setRoom(wide)
    expect_eq(Map.Cell.getRoom(7, 0), wide)
    expect_eq(Map.Cell.getRoom(5, 0), nil)

    Map.Room.setRoomType(room, 2)
    expect_eq(Map.Room.getRoomType(room), 2)
    Map.addRoomGate(room, 3, 1)
    Map.addRoomGate(room, 7, 2)
    expect_eq(Map.getRoomGateCount(room), 2)
    expect_eq(table.concat({ Map.getRoomGate(room, 1) }, ","), "7,2")
    for _, index in ipairs({ -1, 2, 1000 }) do
        local gate = pack(Map.getRoomGate(room, index))
        expect_eq(gate.n, 2)
        expect_eq(gate[1] .. "," .. gate[2], "-1,-1", "gate " .. index)
    end
    expect_true(Lua.isNull(Map.getRoom(-1)), "getRoom below the list")
    expect_true(Lua.isNull(Map.getRoom(2)), "getRoom past the list")
end)

case("getFreeCellCount counts the room's Floor cells inside the map that hold nothing", function()
    newMap({ "....", ".#~.", "...." })
    local room = Map.addRoom(0, 0, 3, 5)
    expect_eq(Map.Room.getFreeCellCount(room), 10)
    Test.placeObject(0, 0, "item")
    Test.placeObject(3, 2, "actor")
    expect_eq(Map.Room.getFreeCellCount(room), 8)
end)

case("room handles are refused once their rooms are gone", function()
    newMap({ "....", "...." })
    local room = Map.addRoom(0, 0, 1, 1)
    Map.addRoomGate(room, 0, 0)
    Map.clearRoom()
    expect_eq(Map.getRoomGateCount(room), 0)
    expect_eq(rect(room), "0,0,0,0")
    expect_eq(table.concat({ Map.getRoomGate(room, 0) }, ","), "-1,-1")
    expect_eq(Map.Room.getFreeCellCount(room), 0)
    Map.setRoom(room)
    Map.addRoomGate(room, 1, 1)
    Map.Room.setRoomType(room, 1)
    expect_false(Map.Cell.isRoom(0, 0))
    expect_eq(Map.Room.getRoomType(nil), 0)
end)

case("ponds: separate groups, the list, the cells' ponds and their points in row order", function()
    newMap({
        "~~..~",
        "~...~",
        "...~.",
    })
    Map.rebuildPonds()
    -- (4, 0)-(4, 1) and (3, 2) touch only at a corner: two ponds.
    expect_eq(Map.getPondCount(), 3)
    local list = Map.getPondList()
    expect_eq(#list, 3)
    for i = 0, 2 do
        expect_eq(Map.getPond(i), list[i + 1])
    end
    expect_eq(points(Map.Pond.getPoints(list[1])), "0,0 1,0 0,1")
    expect_eq(points(Map.Pond.getPoints(list[2])), "4,0 4,1")
    expect_eq(points(Map.Pond.getPoints(list[3])), "3,2")
    expect_true(Lua.isNull(Map.getPond(3)))
    expect_true(Lua.isNull(Map.getPond(-1)))
    expect_true(Map.Cell.isPond(1, 0))
    expect_eq(Map.Cell.getPond(1, 0), list[1])
    -- Floor next to water became Brink; it refers to the pond but is no pond cell.
    expect_eq(Map.Cell.getCellType(2, 0), 6)
    expect_false(Map.Cell.isPond(2, 0))
    expect_nil(Map.Cell.getPond(2, 0))
    expect_false(Map.Cell.isPond(-1, 0))
    expect_nil(Map.Cell.getPond(0, 5))
    Map.Cell.resetPond(0, 1)
    expect_false(Map.Cell.isPond(0, 1))
    expect_nil(Map.Cell.getPond(0, 1))
    Map.Cell.resetPond(9, 9)
end)

case("getAroundPond lists the water neighbours clockwise from north, leaving out actors' cells when asked", function()
    newMap({
        "~~.",
        ".~~",
        "...",
        "...",
    })
    Map.rebuildPonds()
    local pond = Map.getPond(0)
    local around = Map.Cell.getAroundPond(1, 0)
    expect_eq(points(around), "2,1 1,1 0,0")
    for _, entry in ipairs(around) do
        expect_eq(entry.pond, pond)
    end
    Test.placeObject(1, 1, "actor")
    Test.placeObject(0, 0, "item")
    expect_eq(points(Map.Cell.getAroundPond(1, 0, true)), "2,1 0,0")
    expect_eq(points(Map.Cell.getAroundPond(1, 0, false)), "2,1 1,1 0,0")
    expect_nil(Map.Cell.getAroundPond(0, 3), "no water around")
    expect_nil(Map.Cell.getAroundPond(-1, 0), "outside the map")
end)

case("getRandomPond draws among the other ponds; with none it gives the one passed or nil", function()
    newMap({ "~.~.~" })
    Map.rebuildPonds()
    local a, b, c = Map.getPond(0), Map.getPond(1), Map.getPond(2)
    Test.scriptFloorDraws(1, 0)
    expect_eq(Map.getRandomPond(), b)
    expect_eq(Map.getRandomPond(a), b, "the first of the others")
    expect_eq(Test.floorDrawCount(), 2)
    Test.scriptFloorDraws(1)
    expect_eq(Map.getRandomPond(b), c)

    newMap({ "~.." })
    Map.rebuildPonds()
    local only = Map.getPond(0)
    Test.scriptFloorDraws()
    expect_eq(Map.getRandomPond(only), only)
    expect_eq(Test.floorDrawCount(), 0)
    newMap({ "..." })
    Map.rebuildPonds()
    local none = pack(Map.getRandomPond())
    expect_eq(none.n, 1)
    expect_nil(none[1])
end)

case("getRandomPoint draws a point of the pond; a pond without points gives -1, -1 without a draw", function()
    newMap({ "~~~", "..." })
    Map.rebuildPonds()
    local pond = Map.getPond(0)
    Test.scriptFloorDraws(2, 4)
    expect_eq(table.concat({ Map.Pond.getRandomPoint(pond) }, ","), "2,0")
    expect_eq(table.concat({ Map.Pond.getRandomPoint(pond) }, ","), "1,0")
    Test.scriptFloorDraws()
    -- After the ponds are rebuilt the old handle is no pond of the map any more.
    Map.Cell.setCellType(0, 0, 1)
    Map.Cell.setCellType(1, 0, 1)
    Map.Cell.setCellType(2, 0, 1)
    Map.rebuildPonds()
    for _, stale in ipairs({ pond, Lua.nullPtr() }) do
        local point = pack(Map.Pond.getRandomPoint(stale))
        expect_eq(point.n, 2)
        expect_eq(point[1] .. "," .. point[2], "-1,-1")
        expect_eq(#Map.Pond.getPoints(stale), 0)
    end
    expect_eq(Test.floorDrawCount(), 0)
end)

case("getDrawPosition gives two numbers, 0, 0 outside the map", function()
    newMap({ "..", ".." })
    for _, p in ipairs({ { 1, 1 }, { -1, 0 }, { 2, 0 }, { 0, 7 } }) do
        local position = pack(Map.Cell.getDrawPosition(p[1], p[2]))
        expect_eq(position.n, 2)
        expect_eq(position[1] .. "," .. position[2], "0,0")
    end
end)

case("without a current dungeon every function returns nothing", function()
    newMap({ "~." })
    Map.rebuildPonds()
    local room, pond = Map.addRoom(0, 0, 1, 0), Map.getPond(0)
    Test.setDungeon(false)
    local calls = {
        { Map, { "create", "getMapSize", "setStartPosition", "clearRoom", "getRoomCount", "getRoom", "addRoom",
            "addRoomGate", "getRoomGateCount", "getRoomGate", "setRoom", "rebuildPonds", "getPondList",
            "getPondCount", "getPond", "getRandomPond" } },
        { Map.Cell, { "getCellType", "setCellType", "setCellTypeArrayFromBase64", "isRoom", "getRoom",
            "getDrawPosition", "isPond", "getPond", "resetPond", "getAroundPond" } },
        { Map.Room, { "getRoomType", "setRoomType", "getRoomRect", "setRoomDataArrayFromBase64",
            "getFreeCellCount" } },
        { Map.Pond, { "getPoints", "getRandomPoint" } },
    }
    Test.scriptFloorDraws()
    for _, group in ipairs(calls) do
        for _, name in ipairs(group[2]) do
            expect_eq(pack(group[1][name](room, 0, 0, 0)).n, 0, name .. " with a room")
            expect_eq(pack(group[1][name](pond, 0)).n, 0, name .. " with a pond")
            expect_eq(pack(group[1][name](8, 2, 2)).n, 0, name .. " with numbers")
        end
    end
    expect_eq(Test.floorDrawCount(), 0)
    Test.setDungeon(true)
end)
