-- Handles of the wrong kind and freed handles, given to every bound function: each call returns
-- or raises a script error, and none reaches memory that is not an object of its kind (the
-- sanitizers watch every call). The functions that take a handle refuse such a one as they
-- refuse a null handle.

-- Functions that only wait, end the program, or hand control to other code or threads: they
-- take no handle and cannot be called out of their context.
local kSkipped = {
    ["Lua.wait"] = true,
    ["Lua.sleep"] = true,
    ["Lua.yield"] = true,
    ["Lua.waitTime"] = true,
}

local kLibraries = {
    _G = true, Test = true, string = true, table = true, math = true, io = true, os = true,
    coroutine = true, debug = true, package = true,
}

-- Every bound function under the game's global tables, in name order.
local function boundFunctions()
    local found, seen = {}, {}
    local function walk(prefix, t)
        if seen[t] then
            return
        end
        seen[t] = true
        for key, value in pairs(t) do
            local name = prefix .. tostring(key)
            if type(value) == "function" then
                if not kSkipped[name] then
                    found[#found + 1] = { name = name, f = value }
                end
            elseif type(value) == "table" then
                walk(name .. ".", value)
            end
        end
    end
    for name, value in pairs(_G) do
        if type(value) == "table" and not kLibraries[name] and type(name) == "string" and
            name:match("^[A-Z]") then
            walk(name .. ".", value)
        end
    end
    table.sort(found, function(a, b) return a.name < b.name end)
    return found
end

-- One handle of each kind the game hands to scripts, on a floor with a room and a pond, and
-- one freed handle of each kind a script or the game can free.
local function handleKinds()
    Test.setFloor({ "#######", "#ooo~~#", "#ooo~.#", "#.....#", "#######" })
    local kinds = {}
    local function add(name, handle)
        if handle ~= nil and not Lua.isNull(handle) then
            kinds[#kinds + 1] = { name = name, handle = handle }
        end
    end
    local actor = Test.newActor(3)
    Test.putOnCell(actor, 5, 2)
    add("actor", actor)
    add("item", Test.newFakeItem(1))
    add("sign", Test.newSign(1))
    add("landform", Test.newLandform(1))
    add("texture", Graphics.createTextureFromFile("Texture\\Face.png"))
    add("audio source", Audio.createAudioSource("Sound\\Se.wav", 0))
    add("animation", PellowLib.newObject())
    add("serializer", Test.newSerializer(true))
    add("virtual key", Test.gameVirtualKey())
    add("origin parameter", DamageCalculate.getOriginParam())
    add("window", GeneralWindow.newWindow("Default"))
    add("room", Map.getRoom(0))
    add("pond", Map.getPond(0))

    local gone = Test.newActor(3)
    Test.deleteActor(gone)
    add("freed actor", gone)
    local item = Test.newFakeItem(1)
    Test.freeItem(item)
    add("freed item", item)
    local sign = Test.newSign(1)
    Test.freeSign(sign)
    add("freed sign", sign)
    local source = Audio.createAudioSource("Sound\\Se.wav", 0)
    Audio.deleteAudioSource(source)
    add("freed audio source", source)
    local object = PellowLib.newObject()
    PellowLib.deleteObject(object)
    add("freed animation", object)
    local serializer = Test.newSerializer(false)
    Test.freeSerializer(serializer)
    add("freed serializer", serializer)
    local window = GeneralWindow.newWindow("Default")
    GeneralWindow.deleteWindow(window)
    add("freed window", window)
    -- A pond handle kept across a rebuild in which its water changed.
    local pond = Map.getPond(0)
    Map.Cell.setCellType(4, 1, 1) -- Floor where Water was
    Map.rebuildPonds()
    add("rebuilt-away pond", pond)
    return kinds
end

case("every function given every kind of handle, and freed ones, returns or raises", function()
    local kinds = handleKinds()
    expect_eq(#kinds, 21, "every kind was made")
    local functions = boundFunctions()
    expect_true(#functions > 300, "the game's tables were found")
    for _, entry in ipairs(functions) do
        for _, kind in ipairs(kinds) do
            local h = kind.handle
            -- The handle in each of the first four places, then in every place at once.
            pcall(entry.f, h)
            pcall(entry.f, nil, h)
            pcall(entry.f, nil, nil, h)
            pcall(entry.f, nil, nil, nil, h)
            pcall(entry.f, h, h, h, h, h, h, h, h, h, h, h)
        end
    end
end)

case("the four texture drawings draw nothing from a handle that is no texture", function()
    -- The texture is made first: made after the freed handles, it could take the place of one
    -- of them, and a freed handle at a live texture's address is that texture.
    local texture = Graphics.createTextureFromFile("Texture\\Face.png")
    local kinds = handleKinds()
    Test.clearLog()
    for _, kind in ipairs(kinds) do
        if kind.name ~= "texture" then
            Graphics.SpriteDraw.draw(kind.handle, 0, 0, 1, 1, 0, 0, 1, 1, 0, 1, 1, 1, 1)
            Graphics.SpriteDraw.drawAlpha(kind.handle, 0, 0, 1, 1, 0, 0, 1, 1, 0.5)
            Graphics.SpriteDraw.drawCenterRotationZ(kind.handle, 0, 0, 1, 1, 0, 0, 1, 1, 90)
            Graphics.SpriteDraw.renderSprite(kind.handle, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 1, 1)
        end
    end
    Graphics.SpriteDraw.draw(_this_lua_State, 0, 0, 1, 1, 0, 0, 1, 1, 0, 1, 1, 1, 1)
    expect_eq(#Test.log(), 0, "nothing was drawn")
    Graphics.SpriteDraw.draw(texture, 0, 0, 1, 1, 0, 0, 1, 1, 0, 1, 1, 1, 1)
    expect_true(#Test.log() > 0, "a texture still draws")
end)

case("getDamageResult reads only a live damage result", function()
    local kinds = handleKinds()
    local actor = Test.newActor(3)
    for _, kind in ipairs(kinds) do
        expect_nil(DamageCalculate.getDamageResult(actor, kind.handle), kind.name)
    end
    expect_eq(type(DamageCalculate.getDamageResult(actor)), "table", "the own result")
end)

case("a pond handle stays the pond while its water stays, and is refused once it changed", function()
    Test.setFloor({ "########", "#~~..~.#", "#~~..~.#", "#......#", "########" })
    expect_eq(Map.getPondCount(), 2)
    local first, second = Map.getPond(0), Map.getPond(1)
    Map.rebuildPonds()
    expect_eq(Map.getPond(0), first, "unchanged water keeps its handle")
    expect_eq(#Map.Pond.getPoints(first), 4)
    -- The second pond grows by a cell: a new pond, and its old handle is refused.
    Map.Cell.setCellType(6, 1, 4) -- Water
    Map.rebuildPonds()
    expect_eq(Map.getPond(0), first)
    expect_eq(#Map.Pond.getPoints(Map.getPond(1)), 3)
    expect_true(Map.getPond(1) ~= second, "changed water is a new pond")
    expect_eq(#Map.Pond.getPoints(second), 0, "the old handle reads as no pond")
    expect_eq(Map.Pond.getRandomPoint(second), -1)
end)

run_cases()
