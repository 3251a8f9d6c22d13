-- What the demo enemies share (loaded with Lua.require by their "actor.lua"): their numbers, and
-- a turn that closes in on the player. An enemy that sees the player strikes when it stands next
-- to her (never around a wall's corner) and otherwise steps to the free neighbouring cell that
-- brings it nearest; one that does not see her waits. Every turn ends with Actor.endTurn: a turn
-- left running would hold up every actor after it.
Lua.require("Script.Lib.Actor.Ability")

Actor = Actor or {}
Actor.Enemy = Actor.Enemy or {}

local CELL_FLOOR = 1
local CELL_BRINK = 6
local ATTACK_ACTION = "Script/Lib/Game/Action/Action/AttackAction.lua"

-- Steps (dx, dy) of the directions 0 .. 7, clockwise from north.
local STEPS = {
    { 0, -1 }, { 1, -1 }, { 1, 0 }, { 1, 1 }, { 0, 1 }, { -1, 1 }, { -1, 0 }, { -1, -1 },
}

local function sign(n)
    if n > 0 then
        return 1
    elseif n < 0 then
        return -1
    end
    return 0
end

local function directionOf(dx, dy)
    for i, step in ipairs(STEPS) do
        if step[1] == dx and step[2] == dy then
            return i - 1
        end
    end
    return nil
end

-- stats: { name, id, level, life, attack, defense, exp }.
function Actor.Enemy.setup(actor, stats)
    Actor.setName(actor, stats.name)
    Actor.setActorID(actor, stats.id)
    Actor.Status.setLevel(actor, stats.level)
    Actor.Status.setMaxLife(actor, stats.life)
    Actor.Status.setLife(actor, stats.life)
    Actor.Status.setBaseAttack(actor, stats.attack)
    Actor.Status.setAttack(actor, stats.attack)
    Actor.Status.setBaseDefense(actor, stats.defense)
    Actor.Status.setDefense(actor, stats.defense)
    Actor.Status.setEXP(actor, stats.exp)
    Actor.Status.clearMovableCellTypes(actor)
    Actor.Status.setMovableCellTypes(actor, CELL_FLOOR, 1)
    Actor.Status.setThroughCellTypes(actor, CELL_FLOOR, true)
    Actor.Status.setMovableCellTypes(actor, CELL_BRINK, 1)
    Actor.Status.setThroughCellTypes(actor, CELL_BRINK, true)
end

-- The turn's action: "attack", "move" or "wait" (what was queued before the turn ended).
local function act(actor)
    if actor == nil or not Dungeon.isAvailable() then
        return "wait"
    end
    local player = Dungeon.getPlayer()
    if player == nil or player == actor or not Actor.isAlive(player) then
        return "wait"
    end
    local x, y = Actor.getCellPoint(actor)
    local px, py = Actor.getCellPoint(player)
    if x == nil or px == nil or x < 0 or px < 0 then
        return "wait"
    end
    if not Dungeon.checkActorInSight(actor, player) then
        return "wait"
    end
    local dx, dy = px - x, py - y
    if math.abs(dx) <= 1 and math.abs(dy) <= 1 then
        -- Mode 1: no blow around a wall's corner; such an enemy steps round it instead.
        if Dungeon.checkAttackPossible(px, py, x, y, 1) then
            Actor.Status.setDirection(actor, directionOf(dx, dy))
            Actor.Action.doActionScript(actor, ATTACK_ACTION)
            return "attack"
        end
    end
    -- The free neighbour nearest to her (by the larger of the two distances, then the sum); the
    -- straight step towards her comes first among equals, so the choice is always the same.
    local best, bestX, bestY = nil, nil, nil
    local straight = directionOf(sign(dx), sign(dy))
    for k = 0, 7 do
        local step = STEPS[(straight + k) % 8 + 1]
        local nx, ny = x + step[1], y + step[2]
        if Dungeon.isMovable(actor, nx, ny, true) then
            local ex, ey = math.abs(px - nx), math.abs(py - ny)
            local score = math.max(ex, ey) * 100 + ex + ey
            if best == nil or score < best then
                best, bestX, bestY = score, nx, ny
            end
        end
    end
    local here = math.max(math.abs(dx), math.abs(dy)) * 100 + math.abs(dx) + math.abs(dy)
    if best == nil or best >= here then
        return "wait"
    end
    Actor.Action.doMove(actor, bestX, bestY)
    return "move"
end

-- One turn of the enemy; answers what it did.
function Actor.Enemy.takeTurn(actor)
    local done = act(actor)
    if actor ~= nil then
        Actor.endTurn(actor)
    end
    return done
end

local ROOM_SHOP = 2

-- Moves the actor onto the first cell of the room, row by row, that is floor with nothing on it
-- and that the actor may stand on; false when the room has no such cell.
local function moveIntoRoom(actor, room)
    local top, left, right, bottom = Map.Room.getRoomRect(room)
    local object = Dungeon.toCellObjectFromActor(actor)
    for y = top, bottom do
        for x = left, right do
            if Map.Cell.getCellType(x, y) == CELL_FLOOR and Dungeon.getCellObjects(x, y) == 0
                and Dungeon.putCellObject(object, x, y, false) then
                return true
            end
        end
    end
    return false
end

-- A creature that arrives while the floor is played is drawn into any room, the shop's too,
-- where it has no business among the goods: it goes to the first free cell of the next room
-- after the shop that has one (in the map's order, so that its arrival draws no further random
-- number). With every other room full it stays where it came.
function Actor.Enemy.leaveShop(actor)
    local x, y = Actor.getCellPoint(actor)
    local here = x ~= nil and Map.Cell.getRoom(x, y) or nil
    if here == nil or Map.Room.getRoomType(here) ~= ROOM_SHOP then
        return
    end
    local count = Map.getRoomCount()
    local index = 0
    for i = 0, count - 1 do
        if Map.getRoom(i) == here then
            index = i
        end
    end
    for k = 1, count - 1 do
        local room = Map.getRoom((index + k) % count)
        if Map.Room.getRoomType(room) ~= ROOM_SHOP and moveIntoRoom(actor, room) then
            return
        end
    end
end

-- The actor script's hooks for the enemy: its turn, its arrival and the methods the compiled
-- game calls. stats as for Actor.Enemy.setup.
function Actor.Enemy.install(stats)
    local me = nil

    function Actor.initialize(actor)
        me = actor
        Actor.Enemy.setup(actor, stats)
    end

    function Actor.onTurn()
        Actor.Enemy.takeTurn(me)
    end

    Actor.Event = Actor.Event or {}
    function Actor.Event.onArrival()
        Actor.Enemy.leaveShop(me)
    end

    local methods = {}

    function methods.callAbilityScriptOnEnterTurn()
        Actor.Ability.applyOnEnterTurn(me)
    end

    function methods.checkAbility(n)
        return Actor.Ability.check(me, n)
    end

    Actor.Ability.installMethods(methods)
end
