-- The table Landform on landforms of the current floor: the identifier table, the fields, the
-- status block with its slots, the calls into a landform's own script, its scripted actions and
-- the items it holds. Test.newLandform makes a landform without scripts; Test.newScriptedLandform
-- one set up from "Landform/Probe/" of the test data.

local SWORD, SHIELD = 110011, 120011

local function floor()
    Test.setFloor({ "#####", "#ooo#", "#...#", "#####" })
    Test.clearLog()
end

local function landform()
    floor()
    local l = Test.newLandform(-1)
    Test.putOnCell(l, 1, 1)
    return l
end

case("LandformIDs names the 57 kinds from 0", function()
    local ids = Landform.LandformIDs
    local count = 0
    for _ in pairs(ids) do
        count = count + 1
    end
    expect_eq(count, 57)
    expect_eq(ids.Unknown, 0)
    expect_eq(ids.Fire, 2)
    expect_eq(ids.BarricadeTag, 49)
    expect_eq(ids.ShopMasterPosition, 56)
end)

case("fields are read back as set", function()
    local l = landform()
    expect_eq(Landform.getLandformID(l), -1)
    Landform.setLandformID(l, Landform.LandformIDs.Pond)
    expect_eq(Landform.getLandformID(l), 4)
    Landform.setName(l, "落とし穴")
    expect_eq(Landform.getName(l), "落とし穴")
    Landform.setDrawOffset(l, 1.5, -2)
    expect_eq(table.concat({ Landform.getDrawOffset(l) }, ","), "1.5,-2")
    Landform.setActionEventScriptFileName(l, "Script/Talk/Board.lua")
    expect_eq(Landform.getActionEventScriptFileName(l), "Script/Talk/Board.lua")
    expect_eq(table.concat({ Landform.getCellPoint(l) }, ","), "1,1")
    expect_eq(Landform.getDataDirectory(l), "")
    expect_true(Landform.getBasicAnimation(l) ~= nil)
    expect_true(Landform.getRoom(l) ~= nil, "a room cell")
    local corridor = Test.newLandform(-1)
    Test.putOnCell(corridor, 2, 2)
    expect_nil(Landform.getRoom(corridor), "a corridor")
    expect_eq(table.concat({ Landform.getCellPoint(Test.newLandform(-1)) }, ","), "-1,-1", "on no cell")
end)

case("the status block and its slots; indices of 16 and above reach no slot", function()
    local l = landform()
    local S = Landform.Status
    for _, name in ipairs({ "Visible", "Unbreakable", "ActorStayable", "ItemStayable", "ActorThrough", "ItemThrough",
        "ShotThrough", "Recharging" }) do
        S["set" .. name](l, true)
        expect_eq(S["is" .. name](l), true, name)
        S["set" .. name](l, false)
        expect_eq(S["is" .. name](l), false, name)
    end
    S.setTurnLeft(l, 3)
    expect_eq(S.getTurnLeft(l), 3)
    S.setOwnerUniqueID(l, 12)
    expect_eq(S.getOwnerUniqueID(l), 12)
    S.setIntValueAt(l, 15, 7)
    S.setIntValueAt(l, 16, 5)
    expect_eq(S.getIntValueAt(l, 15), 7)
    expect_eq(S.getIntValueAt(l, 16), -1)
    S.setBoolValueAt(l, 0, true)
    expect_eq(S.getBoolValueAt(l, 0), true)
    expect_eq(S.getBoolValueAt(l, 16), false)
    S.setFloatValueAt(l, 2, 0.5)
    expect_eq(S.getFloatValueAt(l, 2), 0.5)
    expect_eq(S.getFloatValueAt(l, -1), -1)
    expect_eq(S.getDrawPriority(l), "Landform")
    S.setDrawPriority(l, "Actor")
    expect_eq(S.getDrawPriority(l), "Actor")
    S.setDrawPriority(l, "NoSuchLayer")
    expect_nil(S.getDrawPriority(l), "priority 0 has no layer name")
end)

case("callMethod hands the landform's results back last first; other values reach it as nil", function()
    floor()
    local l = Test.newScriptedLandform("Landform/Probe/")
    expect_true(l ~= nil)
    local first, second = Landform.callMethod(l, 2, "pair")
    expect_eq(first, 5)
    expect_eq(second, "text")
    expect_eq(Landform.callMethod(l, 1, "kinds", {}, true, "x"), "nil,boolean,string")
    local a, b, c = Landform.callMethod(l, 3, "echo", 1)
    expect_eq(a, 1)
    expect_nil(b, "fewer results than asked")
    expect_nil(c)
    expect_eq(Landform.doValidation(l, "ordered", true, 3, "x"), true)
    expect_eq(Landform.doValidation(l, "ordered", 3, true, "x"), false)
    expect_eq(Landform.doValidation(l, "none"), false, "no result")
    expect_eq(Landform.doValidation(Test.newLandform(-1), "ordered", true, 3, "x"), false, "no script")
end)

case("Action queues the landform's scripted action; doActionScript takes a target only from three arguments", function()
    local l = landform()
    local a = Test.newActor(3, 7)
    Landform.Action.doActionScript(l, "S/A.lua")
    Landform.Action.doActionScript(l, "S/A.lua", a)
    Landform.Action.doActionScript(l, "S/A.lua", a, 4)
    Landform.Action.doActionScriptFor(l, "S/B.lua", a)
    expect_lines(Test.log(), {
        "pushAction script S/A.lua owner landform target -",
        "pushAction script S/A.lua owner landform target 7",
        "pushAction script S/A.lua owner landform target -",
        "pushAction script S/B.lua owner landform target 7",
    })
end)

case("Item: create at an index or at the end, delete by item or integral index, give to an actor", function()
    local l = landform()
    local I = Landform.Item
    local sword = I.createItem(l, SWORD)
    local shield = I.createItem(l, SHIELD, 0)
    local last = I.createItem(l, SWORD, -1)
    expect_eq(I.getItemCount(l), 3)
    expect_eq(I.getItem(l, 0), shield)
    expect_eq(I.getItem(l, 1), sword)
    expect_eq(I.getItem(l, 2), last)
    expect_nil(I.getItem(l, 3), "outside the list")
    I.deleteItem(l, 1.5)
    expect_eq(I.getItemCount(l), 3, "not an integral index")
    I.deleteItem(l, 1)
    expect_eq(I.getItemCount(l), 2)
    expect_eq(I.getItem(l, 1), last)
    I.deleteItem(l, 5)
    I.deleteItem(l, last)
    expect_eq(I.getItemCount(l), 1)
    local a = Test.newActor(3, 7)
    I.toActor(l, a, shield)
    expect_eq(I.getItemCount(l), 0)
    expect_eq(Actor.Item.getItemCount(a), 1)
end)

case("endTurn ends the landform's turn; a refused handle answers nil", function()
    local l = landform()
    Landform.endTurn(l)
    expect_nil(Landform.getLandformID(0))
    expect_nil(Landform.getName("landform"))
    expect_eq(select("#", Landform.callMethod(nil, 2, "pair")), 2)
end)
