-- The stairs down: when the player arrives on them the dungeon is asked for its next floor.
local me = nil

function Landform.initialize(l)
    me = l
    Landform.setName(l, "下り階段")
    Landform.Status.setActorStayable(l, true)
end

Landform.Event = {}

function Landform.Event.onActorIn(actor)
    if Actor.getActorType(actor) == 1 then
        Dungeon.requestNextDungeon()
    end
end

function Landform.onTurn()
    Landform.endTurn(me)
end
