-- A thrown pebble (石つぶて): it flies from the thrower along its facing, up to RANGE cells, and
-- hits the first actor in its way for a small fixed damage; a wall stops it. The pebble is drawn
-- as a small grey square while it flies.
Lua.require("Script.Lib.Item.Flight")
Lua.require("Script.Lib.Actor.Defeat")

Game.Action = Game.Action or {}

local RANGE = 10
local DAMAGE = 2
local CELLS_PER_FRAME = 0.5
local HALF_CELL = 48 -- the middle of a cell from its draw position

local owner = nil
local target = nil
local fromX, fromY, toX, toY = 0, 0, 0, 0
local travelled, distance = 0, 0

function Game.Action.initialize(actor, aimed)
    owner = actor
end

function Game.Action.startAction()
    travelled = 0
    target = nil
    local x, y = Actor.getCellPoint(owner)
    if x == nil or x < 0 then
        owner = nil
        return
    end
    local found, lastX, lastY = Dungeon.getShootableActor(owner, RANGE)
    target = Item.Flight.firstActor(found)
    fromX, fromY = Map.Cell.getDrawPosition(x, y)
    toX, toY = Map.Cell.getDrawPosition(lastX, lastY)
    if fromX == nil or toX == nil then
        fromX, fromY, toX, toY = 0, 0, 0, 0
    end
    distance = math.max(math.abs(lastX - x), math.abs(lastY - y))
    Dungeon.addLogMessage(Actor.getName(owner) .. "は石を投げた。")
end

function Game.Action.updateAction(dt)
    if owner == nil then
        return false
    end
    travelled = travelled + CELLS_PER_FRAME
    if travelled < distance then
        return true
    end
    if target ~= nil and Actor.isAlive(target) then
        DamageCalculate.setFixedDamageParam(target, -DAMAGE)
        DamageCalculate.execute(target, 1, owner, "石つぶて")
        Actor.Defeat.afterBlow(target, owner)
    else
        Dungeon.addLogMessage("石は何にも当たらなかった。")
    end
    return false
end

local function drawPebble()
    if owner == nil or distance <= 0 then
        return
    end
    local rate = math.min(1, travelled / distance)
    local x = fromX + (toX - fromX) * rate + HALF_CELL
    local y = fromY + (toY - fromY) * rate + HALF_CELL
    Graphics.SpriteDraw.drawFill(x - 4, y - 4, x + 4, y + 4, 0.6, 0.6, 0.6, 1)
end

function Game.Action.drawAction()
    Graphics.addRenderQueueEx("FrontEffect", drawPebble, owner)
end

function Game.Action.endAction()
    owner = nil
    target = nil
end
