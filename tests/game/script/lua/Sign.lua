-- The table Sign over signs made by Test.newSign (no set-up script). Handles that are null, not
-- signs or of freed signs are refused: getters give nil, setters do nothing.

case("texts, flags and the conflict list", function()
    local s = Test.newSign(18)
    expect_eq(Sign.getSignID(s), 18)
    for _, field in ipairs({ "Symbol", "Name", "DataDirectory", "SignScriptFileName", "LevelUpScriptFileName",
        "AboutText" }) do
        expect_eq(Sign["get" .. field](s), "", field .. " starts empty")
        Sign["set" .. field](s, "力の印 " .. field)
        expect_eq(Sign["get" .. field](s), "力の印 " .. field)
    end
    expect_eq(pack(Sign.setName(s, "x")).n, 0, "setters return nothing")
    Sign.setName(s, nil)
    expect_eq(Sign.getName(s), "", "a value that is no text stores the empty text")

    expect_false(Sign.isDuplicatable(s))
    expect_true(Sign.isUpdatable(s))
    expect_true(Sign.isCopyable(s))
    Sign.setDuplicatable(s, 0)
    expect_true(Sign.isDuplicatable(s), "the number 0 is true")
    Sign.setUpdatable(s, false)
    Sign.setCopyable(s, nil)
    expect_false(Sign.isUpdatable(s))
    expect_false(Sign.isCopyable(s))

    expect_eq(#Sign.getConflictSignList(s), 0)
    Sign.addConflictSign(s, 68)
    Sign.addConflictSign(s, 103)
    Sign.addConflictSign(s, 68)
    local list = Sign.getConflictSignList(s)
    expect_eq(#list, 3, "duplicates kept")
    expect_eq(list[1], 68)
    expect_eq(list[2], 103)
    expect_true(Sign.checkConflict(s, 103))
    expect_false(Sign.checkConflict(s, 104))
end)

case("EXP table, max level and level-up", function()
    local s = Test.newSign(1)
    expect_eq(Sign.getMaxLevel(s), 1, "an empty table")
    local none = Sign.getExpTableAt(s, 2)
    expect_eq(type(none), "table", "a level without an entry gives a table")
    expect_nil(next(none), "and it is empty")
    Sign.addExpTable(s, 2, 10)
    Sign.addExpTable(s, 3, 20)
    Sign.addExpTable(s, 2, 99)
    local e = Sign.getExpTableAt(s, 2)
    expect_eq(e.level, 2)
    expect_eq(e.exp, 10, "the first entry of the level")
    expect_eq(Sign.getMaxLevel(s), 3)
    expect_false(Sign.checkLevelUp(s, 5))
    expect_true(Sign.checkLevelUp(s, 30), "10 then 20 pay for levels 2 and 3")
    expect_eq(Sign.Status.getLevel(s), 3)
    expect_eq(Sign.Status.getEXP(s), 5)
end)

case("apply-for bits are taken modulo 32", function()
    local s = Test.newSign(1)
    expect_false(Sign.canApplyFor(s, 1))
    Sign.setApplyFor(s, 33, true)
    expect_true(Sign.canApplyFor(s, 1), "33 sets bit 1")
    expect_true(Sign.canApplyFor(s, 33))
    expect_false(Sign.canApplyFor(s, 2))
    Sign.setApplyFor(s, 1, false)
    expect_false(Sign.canApplyFor(s, 33))
end)

case("the stored price and the level-dependent price", function()
    local s = Test.newSign(1)
    Sign.Status.setLevel(s, 3)
    Sign.Status.setPrice(s, 100)
    expect_eq(Sign.Status.getUnitPrice(s), 10, "a zero unit price follows the price")
    expect_eq(Sign.Status.getPrice(s), 100)
    expect_eq(Sign.getPrice(s), 120, "(level - 1) x unit price + price")
    Sign.Status.setUnitPrice(s, 5)
    Sign.Status.setPrice(s, 1234)
    expect_eq(Sign.Status.getUnitPrice(s), 5, "a set unit price stays")
end)

case("status setters clamp", function()
    local s = Test.newSign(1)
    local cases = {
        { "Level", 0, 1 }, { "Level", 17, 16 }, { "EXP", -1, 0 }, { "EXP", 10000000, 9999999 },
        { "Price", 2000000, 999999 }, { "UnitPrice", -2000000, -999999 },
    }
    for _, c in ipairs(cases) do
        Sign.Status["set" .. c[1]](s, c[2])
        expect_eq(Sign.Status["get" .. c[1]](s), c[3], c[1] .. " " .. c[2])
    end
    expect_false(Sign.Status.isCursed(s))
    Sign.Status.setCursed(s, true)
    expect_true(Sign.Status.isCursed(s))
end)

case("factory: the defined IDs and new signs", function()
    local ids = Sign.Factory.getSignIDList()
    local expected = { 18, 57, 59, 68, 103, 104, 116, 122, 126, 165 }
    expect_eq(#ids, #expected)
    for i, id in ipairs(expected) do
        expect_eq(ids[i], id, "ascending")
    end
    local s = Sign.Factory.createSign(116)
    expect_eq(Sign.getSignID(s), 116)
    expect_true(Sign.getName(s) ~= "", "its setup.lua ran")
    expect_true(Sign.Factory.createSign(116) ~= s, "each call makes a new sign")
    expect_nil(Sign.Factory.createSign(12), "an ID without a definition")
    expect_nil(Sign.Factory.createSign(), "no ID")
end)

case("refused handles", function()
    local gone = Test.newSign(5)
    Test.freeSign(gone)
    for _, h in ipairs({ 0, "sign", gone, Test.newActor(3) }) do
        expect_nil(Sign.getSignID(h))
        expect_nil(Sign.getName(h))
        expect_nil(Sign.getExpTableAt(h, 1))
        expect_nil(Sign.getConflictSignList(h))
        expect_nil(Sign.Status.getLevel(h))
        expect_nil(Sign.checkLevelUp(h, 10))
        Sign.setName(h, "x")
        Sign.Status.setLevel(h, 5)
        Sign.setApplyFor(h, 1, true)
    end
    expect_nil(Sign.getPrice(nil))
end)
