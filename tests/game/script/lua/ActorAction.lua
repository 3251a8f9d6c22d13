-- The native entries of the sub-table Actor.Action: each builds its action and hands it to the
-- current dungeon's action queue, which logs it (see ConformanceHost: actors and items by unique
-- id). Without a current dungeon nothing is queued.

local SWORD = 110011

local function floor()
    Test.setFloor({ "#####", "#...#", "#...#", "#####" })
    local a = Test.newActor(3, 7)
    Test.putOnCell(a, 1, 1)
    Test.clearLog()
    return a
end

local function id(item)
    return tostring(Item.getUniqueID(item))
end

case("doMove queues a step findable under the actor's unique id", function()
    local a = floor()
    Actor.Action.doMove(a, 2, 2)
    expect_lines(Test.log(), { "pushAction move 7 to 2,2 owner 7" })
end)

case("doTakeItem reads the holder only from three or four arguments and the flag only from four", function()
    local a = floor()
    local item, holder = Test.newItem(SWORD), Test.newItem(SWORD)
    Actor.Action.doTakeItem(a, item)
    Actor.Action.doTakeItem(a, item, holder)
    Actor.Action.doTakeItem(a, item, holder, true)
    Actor.Action.doTakeItem(a, item, nil, true)
    Actor.Action.doTakeItem(a, item, holder, true, "more")
    local i, h = id(item), id(holder)
    expect_lines(Test.log(), {
        "pushAction take 7 item " .. i .. " holder - ignore 0",
        "pushAction take 7 item " .. i .. " holder " .. h .. " ignore 0",
        "pushAction take 7 item " .. i .. " holder " .. h .. " ignore 1",
        "pushAction take 7 item " .. i .. " holder - ignore 1",
        "pushAction take 7 item " .. i .. " holder - ignore 0",
    })
end)

case("doRemoveItem queues the removal", function()
    local a = floor()
    local item = Test.newItem(SWORD)
    Actor.Action.doRemoveItem(a, item)
    expect_lines(Test.log(), { "pushAction remove 7 item " .. id(item) })
end)

case("without a current dungeon, or with a refused handle, nothing is queued", function()
    local a = floor()
    local item = Test.newItem(SWORD)
    local gone = Test.newActor(3)
    Test.deleteActor(gone)
    for _, h in ipairs({ 0, "actor", gone }) do
        Actor.Action.doMove(h, 2, 2)
        Actor.Action.doTakeItem(h, item)
        Actor.Action.doRemoveItem(h, item)
    end
    Actor.Action.doTakeItem(a, "item")
    Actor.Action.doRemoveItem(a, nil)
    Test.setDungeon(false)
    Actor.Action.doMove(a, 2, 2)
    Actor.Action.doTakeItem(a, item)
    Actor.Action.doRemoveItem(a, item)
    local log = Test.log()
    expect_eq(#log, 0, table.concat(log, "; "))
end)
