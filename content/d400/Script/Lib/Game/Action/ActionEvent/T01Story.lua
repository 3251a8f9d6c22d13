-- The story event of the demo dungeon's last floor, run as a scripted action with the player
-- when its turn event falls due: the story plays over the floor in an adventure layer, and the
-- action itself ends at once.
Game.Action = Game.Action or {}

local SCENARIO = "Script/ADV/Script/Plus/Dungeon/T01_003.lua"

function Game.Action.initialize(owner, target)
end

function Game.Action.startAction()
    Dungeon.Adventure.doAdventureScript(SCENARIO, nil, nil)
end

function Game.Action.updateAction(dt)
    return false
end

function Game.Action.drawAction()
end

function Game.Action.endAction()
end
