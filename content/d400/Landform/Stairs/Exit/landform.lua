-- The way out of the dungeon's last floor: when the player arrives on it the expedition is
-- cleared. The result takes the clear (the dungeon's name was recorded when the floor was
-- entered), then the dungeon is asked for its next floor; the last floor has none, so its next
-- scene (the result) follows.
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
    Game.Setting.Result.setClear(true)
    Dungeon.addLogMessage("坑道を抜け出した！")
    Dungeon.requestNextDungeon()
end

function Landform.onTurn()
    Landform.endTurn(me)
end
