-- The player's look: its body sheet and the condition effects over its head.
Lua.require("Script.Lib.Actor.Animation")

local actor = nil

function setActor(a)
    actor = a
end

function setup()
    setupAnimation()
end

function setupAnimation()
    Actor.Animation.setup(actor, "Actor/Player/PLYR/Body.png")
end
