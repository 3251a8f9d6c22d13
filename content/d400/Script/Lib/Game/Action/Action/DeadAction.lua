-- The collapse of a player who died of a condition (debility). The player is already down;
-- once no action runs the floor ends the expedition itself, so this action only has to end.

local owner = nil

Game.Action = Game.Action or {}

function Game.Action.initialize(actor)
  owner = actor
end

function Game.Action.startAction()
end

function Game.Action.updateAction(dt)
  return false
end

function Game.Action.drawAction()
end

function Game.Action.endAction()
  owner = nil
end
