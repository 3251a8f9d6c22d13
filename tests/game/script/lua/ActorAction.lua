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

case("the scripted entries queue their actions; pushAction and doActionScript are the same", function()
    local a = floor()
    local b = Test.newActor(3, 8)
    local item, holder = Test.newItem(SWORD), Test.newItem(SWORD)
    local i, h = id(item), id(holder)
    Actor.Action.pushAction(a, "S/A.lua")
    Actor.Action.doActionScript(a, "S/A.lua")
    Actor.Action.doActionScriptFor(a, "S/B.lua", b)
    Actor.Action.doActionScriptFor(a, "S/B.lua", "nothing")
    Actor.Action.doItem(a, item)
    Actor.Action.doUseItem(a, item, holder)
    expect_lines(Test.log(), {
        "pushAction script S/A.lua owner 7 target -",
        "pushAction script S/A.lua owner 7 target -",
        "pushAction script S/B.lua owner 7 target 8",
        "pushAction script S/B.lua owner 7 target -",
        "pushAction item 7 item " .. i,
        "pushAction use 7 item " .. i .. " holder " .. h,
    })
end)

case("doPutItem reads the script only from five arguments, doThrowItem flag and direction only from four", function()
    local a = floor()
    local item = Test.newItem(SWORD)
    local i = id(item)
    Actor.Action.doPutItem(a, item, 2, 3)
    Actor.Action.doPutItem(a, item, 2, 3, "S/Put.lua")
    Actor.Action.doPutItem(a, item, 2, 3, "S/Put.lua", "more")
    Actor.Action.doThrowItem(a, item)
    Actor.Action.doThrowItem(a, item, false)
    Actor.Action.doThrowItem(a, item, false, 6)
    expect_lines(Test.log(), {
        "pushAction put 7 item " .. i .. " at 2,3 script ",
        "pushAction put 7 item " .. i .. " at 2,3 script S/Put.lua",
        "pushAction put 7 item " .. i .. " at 2,3 script ",
        "pushAction throw 7 item " .. i .. " flag 1 value -1",
        "pushAction throw 7 item " .. i .. " flag 1 value -1",
        "pushAction throw 7 item " .. i .. " flag 0 value 6",
    })
end)

case("doPushItem and doPopItem take (a, item, holder) by role and read their flags by count", function()
    local a = floor()
    local item, holder = Test.newItem(SWORD), Test.newItem(SWORD)
    local i, h = id(item), id(holder)
    Actor.Action.doPushItem(a, item, holder)
    Actor.Action.doPushItem(a, item, holder, true)
    Actor.Action.doPushItem(a, item, holder, true, false)
    Actor.Action.doPopItem(a, item, holder, false, false)
    expect_lines(Test.log(), {
        "pushAction push 7 holder " .. h .. " item " .. i .. " flags 0 1",
        "pushAction push 7 holder " .. h .. " item " .. i .. " flags 1 1",
        "pushAction push 7 holder " .. h .. " item " .. i .. " flags 1 0",
        "pushAction pop 7 holder " .. h .. " item " .. i .. " flags 0 0",
    })
end)

case("the scripted entries queue nothing without a current dungeon or with a refused handle", function()
    local a = floor()
    local item = Test.newItem(SWORD)
    Actor.Action.doItem(a, "item")
    Actor.Action.doUseItem(a, item, nil)
    Actor.Action.pushAction(0, "S/A.lua")
    Test.setDungeon(false)
    Actor.Action.pushAction(a, "S/A.lua")
    Actor.Action.doItem(a, item)
    Actor.Action.doPushItem(a, item, item)
    local log = Test.log()
    expect_eq(#log, 0, table.concat(log, "; "))
end)
