-- ロロップ, a soft creature that sits and stares. Its turn always ends with Actor.endTurn: a
-- turn left running would hold up every actor after it.
Lua.require("Script.Lib.Actor.Ability")

local lollop = nil

local CELL_FLOOR = 1

function Actor.initialize(actor)
    lollop = actor
    Actor.setName(actor, "ロロップ")
    Actor.setActorID(actor, Actor.ActorIDs.LOLP01)
    Actor.Status.setLevel(actor, 1)
    Actor.Status.setMaxLife(actor, 10)
    Actor.Status.setLife(actor, 10)
    Actor.Status.setBaseAttack(actor, 3)
    Actor.Status.setAttack(actor, 3)
    Actor.Status.setBaseDefense(actor, 1)
    Actor.Status.setDefense(actor, 1)
    Actor.Status.setEXP(actor, 4)
    Actor.Status.clearMovableCellTypes(actor)
    Actor.Status.setMovableCellTypes(actor, CELL_FLOOR, 1)
    Actor.Status.setThroughCellTypes(actor, CELL_FLOOR, true)
end

function Actor.onTurn()
    Actor.endTurn(lollop)
end

local methods = {}

function methods.callAbilityScriptOnEnterTurn()
    Actor.Ability.applyOnEnterTurn(lollop)
end

function methods.checkAbility(n)
    return Actor.Ability.check(lollop, n)
end

Actor.Ability.installMethods(methods)
