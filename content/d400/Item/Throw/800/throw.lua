-- 投げナイフ thrown: it flies from the thrower along a direction (the one the throw names, else
-- the thrower's facing). The first actor in its way takes a small fixed blow from the knife,
-- which breaks; a knife that hits nobody falls on the cell where its flight ended (or around
-- it) and lies there to be taken again.
Lua.require("Script.Lib.Item.Flight")

Game.Action = Game.Action or {}

local DAMAGE = 4

local thrower = nil
local knife = nil
local aim = -1
local flight = nil

function Game.Action.initialize(actor, item, flag, direction)
    thrower = actor
    knife = item
    aim = direction or -1
end

function Game.Action.startAction()
    flight = Item.Flight.start(thrower, knife, aim, DAMAGE, true)
end

function Game.Action.updateAction(dt)
    return Item.Flight.update(flight)
end

function Game.Action.drawAction()
    Item.Flight.draw(flight)
end

function Game.Action.endAction()
    thrower = nil
    knife = nil
    flight = nil
end
