-- The player, ミオ. The user moves her through the player layer, which ends her turns, so her
-- turn hooks are left out; this script sets her numbers, carries out the layer's attack and
-- shoot commands and answers what the compiled game asks through Actor.Methods.call.
Lua.require("Script.Lib.Actor.Ability")

local player = nil

-- Cell types she can stand on: floor and a pond's brink, at a walking cost of 1.
local CELL_FLOOR = 1
local CELL_BRINK = 6

function Actor.initialize(actor)
    player = actor
    Actor.setName(actor, "ミオ")
    Actor.setActorID(actor, Actor.ActorIDs.PLYR)
    Actor.Status.setLevel(actor, 1)
    Actor.Status.setMaxLife(actor, 30)
    Actor.Status.setLife(actor, 30)
    Actor.Status.setMaxHungerPoint(actor, 100)
    Actor.Status.setHungerPoint(actor, 100)
    -- Her strength (force) weighs each blow she strikes: at full strength a blow of hers takes
    -- a demo creature down in two to four strikes.
    Actor.Status.setMaxForce(actor, 8)
    Actor.Status.setForce(actor, 8)
    Actor.Status.setBaseAttack(actor, 8)
    Actor.Status.setAttack(actor, 8)
    Actor.Status.setBaseDefense(actor, 3)
    Actor.Status.setDefense(actor, 3)
    Actor.Status.clearMovableCellTypes(actor)
    Actor.Status.setMovableCellTypes(actor, CELL_FLOOR, 1)
    Actor.Status.setThroughCellTypes(actor, CELL_FLOOR, true)
    Actor.Status.setMovableCellTypes(actor, CELL_BRINK, 1)
    Actor.Status.setThroughCellTypes(actor, CELL_BRINK, true)
end

local methods = {}

-- The demo signs act through the game's own rules and carry no sign scripts, so a turn's start
-- has none to run.
function methods.callSignScriptOnEnterTurn()
end

function methods.callAbilityScriptOnEnterTurn()
    Actor.Ability.applyOnEnterTurn(player)
end

function methods.checkAbility(n)
    return Actor.Ability.check(player, n)
end

local ATTACK_ACTION = "Script/Lib/Game/Action/Action/AttackAction.lua"
local SHOOT_ACTION = "Script/Lib/Game/Action/Action/ShootAction.lua"

-- A blow at the cell she faces: the attack action lunges and strikes whoever stands there when
-- it lands. Answers whether the action was queued (not without a floor).
local function startAttack()
    if player == nil or not Dungeon.isAvailable() then
        return false
    end
    Actor.Action.doActionScript(player, ATTACK_ACTION)
    return true
end

-- An attack in the direction she faces, asked for by a condition that takes her control away;
-- the condition ends her turn itself. Answers whether an attack was started.
function methods.command_doActorAttack()
    return startAttack()
end

-- The equipment changed. Her abilities are those of her status block, read whenever they are
-- asked for, so there is nothing to rebuild.
function methods.reloadSignsAndAbilities()
end

Actor.Ability.installMethods(methods)

-- The player layer's commands: the attack key (Z) strikes the facing cell, the shoot key (Q)
-- throws a pebble along her facing. Each uses her turn once its action is queued.
Actor.Command = Actor.Command or {}

function Actor.Command.doActorAttack()
    if startAttack() then
        Actor.endPlayerTurn(player)
    end
end

function Actor.Command.doActorShoot()
    if player == nil or not Dungeon.isAvailable() then
        return
    end
    Actor.Action.doActionScript(player, SHOOT_ACTION)
    Actor.endPlayerTurn(player)
end

-- Shops. Coming into one, the keeper greets her. Going out of a room, what she put down in a
-- shop is bought from her, then what she owes the shop is paid from her purse when it holds
-- enough (otherwise the keeper asks for it, and asks again at the next room she leaves). What
-- she owes is the shop's own sum, not what she carries tagged: goods put down outside and taken
-- up again lose their tag but are still owed, and would otherwise be added to her next purchase.
local ROOM_SHOP = 2

Actor.Event = Actor.Event or {}

function Actor.Event.onRoomIn()
    if player == nil or not Dungeon.isAvailable() then
        return
    end
    local room = Actor.getRoom(player)
    if room ~= nil and Map.Room.getRoomType(room) == ROOM_SHOP then
        Dungeon.addLogMessage("「いらっしゃいませ！　お代は出口でいただきます。」")
    end
end

function Actor.Event.onRoomOut()
    if player == nil or not Dungeon.isAvailable() or Dungeon.Shop == nil then
        return
    end
    local room = Actor.getRoom(player)
    if room ~= nil and Map.Room.getRoomType(room) == ROOM_SHOP then
        return
    end
    -- What she sold counts towards what she owes.
    local offered = Dungeon.Shop.getTotalBuyPrice()
    if offered > 0 then
        Dungeon.Shop.buyItem()
        Dungeon.addLogMessage("置いていった品物を" .. offered .. "ゴールドで買い取ってもらった。")
    end
    local owed = Dungeon.Shop.getTotalSellPrice()
    if owed > 0 then
        if Game.Data.getPlayerMoney() >= owed then
            Dungeon.Shop.sellItem()
            Dungeon.addLogMessage("代金" .. owed .. "ゴールドを支払った。")
        else
            Dungeon.addLogMessage("「お客さん、代金" .. owed .. "ゴールドをお支払いください！」")
        end
    end
end

-- Her state lives in her status block, which the game saves itself: the script writes nothing
-- of its own, and reading takes back exactly what writing wrote.
Actor.Command = Actor.Command or {}

function Actor.Command.serialize(serializer)
end

function Actor.Command.deserialize(serializer)
end
