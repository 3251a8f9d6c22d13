-- オオコケダマ, the moss ball grown to its second level (the level change by replacement
-- turns a コケダマ into it). Its turn always ends with Actor.endTurn: a
-- turn left running would hold up every actor after it.
Lua.require("Script.Lib.Actor.Ability")

local moss = nil

local CELL_FLOOR = 1

function Actor.initialize(actor)
    moss = actor
    Actor.setName(actor, "オオコケダマ")
    Actor.setActorID(actor, Actor.ActorIDs.MOSS02)
    Actor.Status.setLevel(actor, 2)
    Actor.Status.setMaxLife(actor, 14)
    Actor.Status.setLife(actor, 14)
    Actor.Status.setBaseAttack(actor, 5)
    Actor.Status.setAttack(actor, 5)
    Actor.Status.setBaseDefense(actor, 1)
    Actor.Status.setDefense(actor, 1)
    Actor.Status.setEXP(actor, 9)
    Actor.Status.clearMovableCellTypes(actor)
    Actor.Status.setMovableCellTypes(actor, CELL_FLOOR, 1)
    Actor.Status.setThroughCellTypes(actor, CELL_FLOOR, true)
end

function Actor.onTurn()
    Actor.endTurn(moss)
end

local methods = {}

function methods.callAbilityScriptOnEnterTurn()
    Actor.Ability.applyOnEnterTurn(moss)
end

function methods.checkAbility(n)
    return Actor.Ability.check(moss, n)
end

Actor.Ability.installMethods(methods)
