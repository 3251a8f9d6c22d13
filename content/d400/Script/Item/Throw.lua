-- The item menu's 投げる for an item without a throw script of its own: the player throws it
-- along her facing. It flies as a throwing knife does but is no weapon: the first actor in its
-- way takes a small blow and the item falls at that actor's feet; hitting nobody, it falls where
-- its flight ended. A cursed item she has equipped cannot leave her hand.
Lua.require("Script.Lib.Item.Flight")
Lua.require("Script.Lib.Item.Utility")

Game.Action = Game.Action or {}

local BLOW = 1

local item = nil
local flight = nil

-- The menu's item: in the player's inventory, or underfoot.
function Game.Action.initialize(thrown)
    item = thrown
end

function Game.Action.startAction()
    flight = nil
    local player = Dungeon.getPlayer()
    if player == nil or item == nil then
        return
    end
    if Item.Utility.isWorn(player, item) then
        if Item.Status.getCurse(item) then
            Dungeon.addLogMessage("<1:COLOR>" .. Item.getDisplayName(item, true) .. "</COLOR>を外すことは出来ない！！")
            return
        end
        -- With its picture: it no longer hangs at her side while it flies.
        Actor.Item.detachEquippedItem(player, item, true)
    end
    flight = Item.Flight.start(player, item, -1, BLOW, false)
end

function Game.Action.updateAction(dt)
    return Item.Flight.update(flight)
end

function Game.Action.drawAction()
    Item.Flight.draw(flight)
end

function Game.Action.endAction()
    item = nil
    flight = nil
end
