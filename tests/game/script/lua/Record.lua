-- The table Game.Record: the identifier tables, the record names with their hidden flags, and
-- the unlock bits as the scripts read them. Test.setUnlockedRecords(ids...) replaces the
-- record manager's unlock bits.

case("RecordTypes maps the 151 identifiers to 0 to 150", function()
    local count, seen = 0, {}
    for key, id in pairs(Game.Record.RecordTypes) do
        expect_eq(type(key), "string", "key")
        expect_true(id >= 0 and id <= 150, "id of " .. key)
        expect_nil(seen[id], "a second identifier for " .. id)
        seen[id] = key
        count = count + 1
    end
    expect_eq(count, 151)
    expect_eq(Game.Record.RecordTypes.FirstStep, 0)
    expect_eq(Game.Record.RecordTypes.RecordMaster, 150)
end)

case("UnlockTypes in their order, CODTypes 0 to 20", function()
    local names = { "OnEnterTurn", "Result", "LevelUp", "TakeItem", "UseItem", "ChangeFloor", "ItemBlend",
        "OnDead", "MonsterHouse", "Script", "Max" }
    for i, name in ipairs(names) do
        expect_eq(Game.Record.UnlockTypes[name], i - 1, name)
    end
    local count = 0
    for _, id in pairs(Game.Record.CODTypes) do
        expect_true(id >= 0 and id <= 20)
        count = count + 1
    end
    expect_eq(count, 21)
    expect_eq(Game.Record.CODTypes.Enemy, 0)
    expect_eq(Game.Record.CODTypes.Max, 20)
end)

case("getRecordName gives the name and the hidden flag", function()
    local result = pack(Game.Record.getRecordName(Game.Record.RecordTypes.FirstStep))
    expect_eq(result.n, 2)
    expect_eq(result[1], "初めての一歩")
    expect_eq(result[2], false)
    local name, hidden = Game.Record.getRecordName(Game.Record.RecordTypes.FenTrialCleared)
    expect_eq(name, "湿原の試練を越えて")
    expect_eq(hidden, true)
    -- Ids are rounded half to even.
    expect_eq(Game.Record.getRecordName(0.5), "初めての一歩")
end)

case("getRecordName and isUnlock outside 0 to 150 give nil and false", function()
    Test.setUnlockedRecords(0, 150)
    for _, id in ipairs({ -1, 151, 767, 2 ^ 40 }) do
        local result = pack(Game.Record.getRecordName(id))
        expect_eq(result.n, 2, "results for " .. id)
        expect_nil(result[1], "name of " .. id)
        expect_eq(result[2], false, "hidden flag of " .. id)
        expect_eq(Game.Record.isUnlock(id), false, "isUnlock " .. id)
    end
end)

case("numUnlock counts the set bits, isUnlock reads one", function()
    Test.setUnlockedRecords()
    expect_eq(Game.Record.numUnlock(), 0)
    Test.setUnlockedRecords(0, 7, 150)
    expect_eq(Game.Record.numUnlock(), 3)
    expect_eq(Game.Record.isUnlock(7), true)
    expect_eq(Game.Record.isUnlock(8), false)
    expect_eq(Game.Record.isUnlock(150), true)
end)

case("unlock and setCauseOfDeath return nothing and unlock nothing", function()
    Test.setUnlockedRecords()
    expect_eq(pack(Game.Record.unlock(Game.Record.UnlockTypes.Script, 5)).n, 0)
    expect_eq(pack(Game.Record.setCauseOfDeath(Game.Record.CODTypes.Trap)).n, 0)
    expect_eq(Game.Record.numUnlock(), 0)
    expect_eq(Game.Record.isUnlock(5), false)
end)
