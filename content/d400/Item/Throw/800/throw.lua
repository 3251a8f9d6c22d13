-- 投げナイフ thrown: it flies from the thrower along a direction (the one the throw names, else
-- the thrower's facing) up to RANGE cells. The first actor in its way takes a small fixed blow
-- from the knife, which breaks; a knife that hits nobody falls on the cell where its flight ended
-- (or around it) and lies there to be taken again.
Game.Action = Game.Action or {}

local RANGE = 10
local DAMAGE = 4
local CELLS_PER_FRAME = 0.5
local HALF_CELL = 48 -- the middle of a cell from its draw position
local SOURCE_ITEM = 2 -- the blow comes from the thrown item

local thrower = nil
local knife = nil
local aim = -1
local target = nil
local fromX, fromY, toX, toY = 0, 0, 0, 0
local endX, endY = 0, 0
local travelled, distance = 0, 0

function Game.Action.initialize(actor, item, flag, direction)
    thrower = actor
    knife = item
    aim = direction or -1
end

-- Whether the actor carries the item (a knife thrown from underfoot lies on the floor instead).
local function carries(actor, item)
    for i = 0, Actor.Item.getItemCount(actor) - 1 do
        if Actor.Item.getItem(actor, i) == item then
            return true
        end
    end
    return false
end

-- The first actor of a line-of-fire answer: the actor itself, or the first of a list of cells.
local function firstActor(found)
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

function Game.Action.startAction()
    travelled = 0
    target = nil
    if thrower == nil or knife == nil then
        thrower = nil
        return
    end
    local x, y = Actor.getCellPoint(thrower)
    if x == nil or x < 0 then
        thrower = nil
        return
    end
    local direction = aim
    if direction < 0 or direction > 7 then
        direction = Actor.Status.getDirection(thrower)
    end
    local found, lastX, lastY = Dungeon.getShootableActor(thrower, direction, RANGE, 0, false, false)
    target = firstActor(found)
    endX, endY = lastX, lastY
    fromX, fromY = Map.Cell.getDrawPosition(x, y)
    toX, toY = Map.Cell.getDrawPosition(lastX, lastY)
    if fromX == nil or toX == nil then
        fromX, fromY, toX, toY = 0, 0, 0, 0
    end
    distance = math.max(math.abs(lastX - x), math.abs(lastY - y))
    Dungeon.addLogMessage(Actor.getName(thrower) .. "は" .. Item.getDisplayName(knife, true) .. "を投げた。")
end

function Game.Action.updateAction(dt)
    if thrower == nil then
        return false
    end
    travelled = travelled + CELLS_PER_FRAME
    if travelled < distance then
        return true
    end
    local name = Item.getDisplayName(knife, true)
    if target ~= nil and Actor.isAlive(target) then
        -- Still the thrower's while it strikes, so the blow is the thrower's.
        DamageCalculate.setFixedDamageParam(target, -DAMAGE)
        DamageCalculate.execute(target, SOURCE_ITEM, knife, Item.getName(knife))
        if carries(thrower, knife) then
            Actor.Item.deleteItem(thrower, knife)
        else
            Item.removeItem(knife)
        end
        Dungeon.addLogMessage(name .. "は壊れた。")
    else
        Dungeon.throwItem(knife, endX, endY)
        Dungeon.addLogMessage(name .. "は床に落ちた。")
    end
    knife = nil
    return false
end

local function drawKnife()
    if thrower == nil or knife == nil or distance <= 0 then
        return
    end
    local rate = math.min(1, travelled / distance)
    local x = fromX + (toX - fromX) * rate + HALF_CELL
    local y = fromY + (toY - fromY) * rate + HALF_CELL
    Graphics.SpriteDraw.drawFill(x - 8, y - 2, x + 8, y + 2, 0.85, 0.85, 0.9, 1)
end

function Game.Action.drawAction()
    Graphics.addRenderQueueEx("FrontEffect", drawKnife, thrower)
end

function Game.Action.endAction()
    thrower = nil
    knife = nil
    target = nil
end
