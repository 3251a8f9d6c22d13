-- Gold taken by the player: its amount goes into the purse (which holds at most 999,999) and the
-- coins are gone from the floor. Another taker leaves them where they lie.
Game.Action = Game.Action or {}

local PLAYER = 1

local taker = nil
local gold = nil

function Game.Action.initialize(actor, item)
    taker = actor
    gold = item
end

function Game.Action.startAction()
    if taker == nil or gold == nil or Actor.getActorType(taker) ~= PLAYER then
        return
    end
    local amount = Item.Status.getPrice(gold)
    Game.Data.setPlayerMoney(Game.Data.getPlayerMoney() + amount)
    Dungeon.addLogMessage(amount .. "ゴールドを拾った。")
    Item.removeItem(gold)
    gold = nil
end

function Game.Action.updateAction(dt)
    return false
end

function Game.Action.drawAction()
end

function Game.Action.endAction()
    taker = nil
    gold = nil
end
