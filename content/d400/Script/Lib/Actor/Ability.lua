-- The abilities of an actor as the demo actors' scripts answer for them (loaded with
-- Lua.require by their "actor.lua"). An actor's abilities are the flags of its status block;
-- the compiled game asks for them through the script method "checkAbility" and has the
-- script rebuild their bonuses at every start of a turn ("callAbilityScriptOnEnterTurn").
Actor = Actor or {}
Actor.Ability = Actor.Ability or {}

-- Ability numbers of the game's ability list.
Actor.Ability.ATTACK_UP = 1 -- 攻撃強化
Actor.Ability.DEFENSE_UP = 2 -- 防御強化

-- What each of the two adds to its value for the turn.
local BONUS = 3

-- Whether the actor has ability n; always a boolean, as the game reads the answer.
function Actor.Ability.check(actor, n)
    return Actor.Status.checkAbility(actor, tonumber(n) or 0) == true
end

-- The bonuses of this turn. The game has just reset the rates and extensions, so each bonus
-- is added once per turn.
function Actor.Ability.applyOnEnterTurn(actor)
    if Actor.Ability.check(actor, Actor.Ability.ATTACK_UP) then
        Actor.Status.setAttackExtension(actor, Actor.Status.getAttackExtension(actor) + BONUS)
    end
    if Actor.Ability.check(actor, Actor.Ability.DEFENSE_UP) then
        Actor.Status.setDefenseExtension(actor, Actor.Status.getDefenseExtension(actor) + BONUS)
    end
end

-- Makes Actor.Methods.call answer from a table of methods by name; a name the table does not
-- have answers nothing.
function Actor.Ability.installMethods(methods)
    Actor.Methods = Actor.Methods or {}
    Actor.Methods.call = function(name, ...)
        local method = methods[name]
        if method == nil then
            return nil
        end
        return method(...)
    end
end
