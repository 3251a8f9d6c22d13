-- The look of the grown moss ball オオコケダマ: its body sheet and the condition effects over its head.
Lua.require("Script.Lib.Actor.Animation")

local actor = nil

function setActor(a)
    actor = a
end

function setup()
    setupAnimation()
end

function setupAnimation()
    Actor.Animation.setup(actor, "Actor/Enemy/MOSS/MOSS02/Body.png")
end
