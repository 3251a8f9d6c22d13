-- The item menu's 使う: the player uses the item, from her inventory or from underfoot. An item
-- that can be used has a use script of its own (its action script), run by the game's item
-- action as any use of the item is; the menu only hands the item to it. Any other item cannot
-- be used and stays where it is.
Game.Action = Game.Action or {}

local item = nil

function Game.Action.initialize(used)
    item = used
end

function Game.Action.startAction()
    local player = Dungeon.getPlayer()
    if player == nil or item == nil then
        return
    end
    if Item.getItemActionScriptFileName(item) == "" then
        Dungeon.addLogMessage(Item.getDisplayName(item, true) .. "は使えない。")
        return
    end
    Actor.Action.doItem(player, item)
end

function Game.Action.updateAction(dt)
    return false
end

function Game.Action.drawAction()
end

function Game.Action.endAction()
    item = nil
end
