-- The look of the glerm グレム: its body sheet and the condition effects over its head.
Lua.require("Script.Lib.Actor.Animation")

local actor = nil

function setActor(a)
    actor = a
end

function setup()
    setupAnimation()
end

function setupAnimation()
    Actor.Animation.setup(actor, "Actor/Enemy/GLRM/GLRM01/Body.png")
end
