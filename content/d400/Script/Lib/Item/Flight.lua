-- A thrown item's flight, shared by the throw scripts (loaded with Lua.require): the item flies
-- from the thrower along a direction (the one the throw names, else the thrower's facing) up to
-- RANGE cells. The first actor in its way takes a small fixed blow from it; the item then
-- breaks or falls at that actor's feet, as its script asks. An item that hits nobody falls on
-- the cell where its flight ended (or around it) and lies there to be taken again.
Lua.require("Script.Lib.Actor.Defeat")

Item = Item or {}
Item.Flight = Item.Flight or {}

local RANGE = 10
local CELLS_PER_FRAME = 0.5
local HALF_CELL = 48 -- the middle of a cell from its draw position
local SOURCE_ITEM = 2 -- the blow comes from the thrown item

-- The first actor of a line-of-fire answer: the actor itself, or the first of a list of cells.
-- The player's pebble takes its target this way too.
function Item.Flight.firstActor(found)
    if type(found) ~= "table" then
        return found
    end
    for i = 1, RANGE + 1 do
        if found[i] ~= nil then
            return found[i]
        end
    end
    return nil
end

-- Takes the item out of the world: out of the thrower's hand, or off the floor when it was
-- thrown from underfoot.
local function destroy(thrower, item)
    if Item.isOwner(item, thrower) then
        Actor.Item.deleteItem(thrower, item)
    else
        Item.removeItem(item)
    end
end

-- Starts a flight and writes the throw's line. blow: the life the actor hit loses; breaks:
-- whether the item breaks on a hit (else it falls at the actor's feet). Answers the flight, or
-- nil when there is nothing to throw or the thrower stands on no cell.
function Item.Flight.start(thrower, item, direction, blow, breaks)
    if thrower == nil or item == nil then
        return nil
    end
    local x, y = Actor.getCellPoint(thrower)
    if x == nil or x < 0 then
        return nil
    end
    if direction == nil or direction < 0 or direction > 7 then
        direction = Actor.Status.getDirection(thrower)
    end
    local found, lastX, lastY = Dungeon.getShootableActor(thrower, direction, RANGE, 0, false, false)
    local flight = {
        thrower = thrower,
        item = item,
        blow = blow,
        breaks = breaks,
        target = Item.Flight.firstActor(found),
        endX = lastX,
        endY = lastY,
        travelled = 0,
        distance = math.max(math.abs(lastX - x), math.abs(lastY - y)),
    }
    flight.fromX, flight.fromY = Map.Cell.getDrawPosition(x, y)
    flight.toX, flight.toY = Map.Cell.getDrawPosition(lastX, lastY)
    if flight.fromX == nil or flight.toX == nil then
        flight.fromX, flight.fromY, flight.toX, flight.toY = 0, 0, 0, 0
    end
    Dungeon.addLogMessage(Actor.getName(thrower) .. "は" .. Item.getDisplayName(item, true) .. "を投げた。")
    return flight
end

-- Moves the item one frame along; at the end of its flight it strikes or falls. Answers whether
-- it is still in the air.
function Item.Flight.update(flight)
    if flight == nil or flight.item == nil then
        return false
    end
    flight.travelled = flight.travelled + CELLS_PER_FRAME
    if flight.travelled < flight.distance then
        return true
    end
    local item = flight.item
    local name = Item.getDisplayName(item, true)
    local target = flight.target
    flight.item = nil
    if target ~= nil and Actor.isAlive(target) then
        -- Still the thrower's while it strikes, so the blow is the thrower's.
        DamageCalculate.setFixedDamageParam(target, -flight.blow)
        DamageCalculate.execute(target, SOURCE_ITEM, item, Item.getName(item))
        Actor.Defeat.afterBlow(target, flight.thrower)
        if flight.breaks then
            destroy(flight.thrower, item)
            Dungeon.addLogMessage(name .. "は壊れた。")
            return false
        end
        -- Otherwise it falls at the feet of the actor it hit: the flight ended on that cell.
    end
    Dungeon.throwItem(item, flight.endX, flight.endY)
    Dungeon.addLogMessage(name .. "は床に落ちた。")
    return false
end

local function drawItem(flight)
    if flight.item == nil or flight.distance <= 0 then
        return
    end
    local rate = math.min(1, flight.travelled / flight.distance)
    local x = flight.fromX + (flight.toX - flight.fromX) * rate + HALF_CELL
    local y = flight.fromY + (flight.toY - flight.fromY) * rate + HALF_CELL
    Graphics.SpriteDraw.drawFill(x - 8, y - 2, x + 8, y + 2, 0.85, 0.85, 0.9, 1)
end

-- Queues the drawing of the flying item in front of the floor.
function Item.Flight.draw(flight)
    if flight ~= nil and flight.item ~= nil then
        Graphics.addRenderQueueEx("FrontEffect", drawItem, flight)
    end
end
