-- What the demo's food and draughts share, loaded with Lua.require by their use scripts (each
-- item's action script, run by the game's item action with the user and the item): the item is
-- eaten or drunk and gone, and its effect falls on the user.
Item = Item or {}
Item.Use = Item.Use or {}

local SOURCE_ITEM = 2 -- the change comes from the used item

-- Makes this script's Game.Action the use of an item: the log line "<user>は<item><verb>",
-- then effect(user, item). It all happens when the action ends, after the game has recorded
-- the item as collected and used (it reads the item, so the item must still be there), and
-- the item goes with its use.
function Item.Use.install(verb, effect)
    Game.Action = Game.Action or {}
    local user = nil
    local used = nil

    function Game.Action.initialize(actor, item)
        user = actor
        used = item
    end

    function Game.Action.startAction()
    end

    function Game.Action.updateAction(dt)
        return false
    end

    function Game.Action.drawAction()
    end

    function Game.Action.endAction()
        if user ~= nil and used ~= nil then
            Dungeon.addLogMessage(Actor.getName(user) .. "は" .. Item.getDisplayName(used, true) .. verb)
            effect(user, used)
            if Item.isOwner(used, user) then
                Actor.Item.deleteItem(user, used)
            else
                Item.removeItem(used)
            end
        end
        user = nil
        used = nil
    end
end

-- Changes one of the actor's status values through the game's damage rules (key and amount as
-- DamageCalculate.setActorStatusDamageParam takes them), which clamp the value and write the
-- line of the change. A kindness is no blow: the actor does not flinch as under damage.
function Item.Use.changeStatus(actor, item, key, amount)
    DamageCalculate.setActorStatusDamageParam(actor, { key = key, value = amount })
    DamageCalculate.DamageParam.setCallEventOnDamage(actor, false)
    DamageCalculate.execute(actor, SOURCE_ITEM, item, Item.getName(item))
end
