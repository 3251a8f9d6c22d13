-- The collapse of a player who starved. The hunger clock left the player standing at 1 life
-- with the cause of the expedition's end written; the collapse is the last life point, after
-- which the floor ends the expedition once no action runs.

local owner = nil

Game.Action = Game.Action or {}

function Game.Action.initialize(actor)
  owner = actor
end

function Game.Action.startAction()
end

function Game.Action.updateAction(dt)
  if owner ~= nil then
    Actor.Status.setLife(owner, 0)
  end
  return false
end

function Game.Action.drawAction()
end

function Game.Action.endAction()
  owner = nil
end
