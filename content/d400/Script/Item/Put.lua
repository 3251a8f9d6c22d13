-- An item put down from the owner's bag (the item menu's 置く): it leaves the bag and lies on the
-- given cell, or, when that cell is taken, on the nearest free floor around it, drawn with its
-- picture and taken again by stepping onto it. A worn item is taken off first; a cursed one she
-- wears cannot leave her. Where nothing around can hold it, it stays in the bag as it was.
-- Goods of a shop keep their price tag: put down in the shop, they are the shop's again.
-- It is over as soon as it starts: without "updateAction" the action ends at its first update.

Lua.require("Script.Lib.Item.Utility")

Game.Action = Game.Action or {}

local owner = nil
local item = nil
local cellX, cellY = -1, -1

function Game.Action.initialize(actor, put, x, y)
    owner = actor
    item = put
    cellX, cellY = x, y
end

function Game.Action.startAction()
    if owner == nil or item == nil then
        return
    end
    local name = Item.getDisplayName(item, true)
    local worn = Item.Utility.isWorn(owner, item)
    if worn and Item.Status.getCurse(item) then
        Dungeon.addLogMessage("<1:COLOR>" .. name .. "</COLOR>を外すことは出来ない！！")
        return
    end
    -- Taken off with its picture, which leaving the bag alone would leave in her hand.
    if worn then
        Actor.Item.detachEquippedItem(owner, item, true)
    end
    local x = Dungeon.putItem(item, cellX, cellY, true)
    if x == nil or x < 0 then
        -- Nothing around takes it: it stays hers, worn again if it was.
        if worn then
            Actor.Item.attachItem(owner, item, true)
        end
        Dungeon.addLogMessage(name .. "を置く場所がない。")
        return
    end
    Dungeon.addLogMessage(Actor.getName(owner) .. "は" .. name .. "を置いた。")
end
