-- グレム, the small stone guardian that a guardian armour calls to its wearer's side when the
-- wearer is struck. It stands its ground; its turn always ends with Actor.endTurn: a turn left
-- running would hold up every actor after it.
Lua.require("Script.Lib.Actor.Ability")

local glerm = nil

local CELL_FLOOR = 1

function Actor.initialize(actor)
    glerm = actor
    Actor.setName(actor, "グレム")
    Actor.setActorID(actor, Actor.ActorIDs.GLRM01)
    Actor.Status.setLevel(actor, 1)
    Actor.Status.setMaxLife(actor, 12)
    Actor.Status.setLife(actor, 12)
    Actor.Status.setBaseAttack(actor, 4)
    Actor.Status.setAttack(actor, 4)
    Actor.Status.setBaseDefense(actor, 3)
    Actor.Status.setDefense(actor, 3)
    Actor.Status.setEXP(actor, 6)
    Actor.Status.clearMovableCellTypes(actor)
    Actor.Status.setMovableCellTypes(actor, CELL_FLOOR, 1)
    Actor.Status.setThroughCellTypes(actor, CELL_FLOOR, true)
end

function Actor.onTurn()
    Actor.endTurn(glerm)
end

local methods = {}

function methods.callAbilityScriptOnEnterTurn()
    Actor.Ability.applyOnEnterTurn(glerm)
end

function methods.checkAbility(n)
    return Actor.Ability.check(glerm, n)
end

Actor.Ability.installMethods(methods)
