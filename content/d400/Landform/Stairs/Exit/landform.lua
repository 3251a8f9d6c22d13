-- The way out of the dungeon's last floor: when the player arrives on it the expedition is
-- cleared. The result takes the clear and the floor, then the dungeon is asked for its next
-- floor; the last floor has none, so its next scene (the result) follows.
local me = nil

function Landform.initialize(l)
    me = l
    Landform.setName(l, "坑道の出口")
    Landform.Status.setActorStayable(l, true)
end

Landform.Event = {}

function Landform.Event.onActorIn(actor)
    if Actor.getActorType(actor) ~= 1 then
        return
    end
    local floor = Dungeon.getFloorNumber()
    Game.Setting.Result.setClear(true)
    if floor ~= nil and floor > 0 then
        Game.Setting.Result.setLastFloorNumber(floor)
        Game.Setting.Result.setLastFloorName("地下" .. floor .. "階")
    end
    Dungeon.addLogMessage("坑道を抜け出した！")
    Dungeon.requestNextDungeon()
end

function Landform.onTurn()
    Landform.endTurn(me)
end
