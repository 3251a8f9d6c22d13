-- The look of the Lollop ロロップ: its body sheet and the condition effects over its head. A
-- hallucinating player sees every other actor with this look.
Lua.require("Script.Lib.Actor.Animation")

local actor = nil

function setActor(a)
    actor = a
end

function setup()
    setupAnimation()
end

function setupAnimation()
    Actor.Animation.setup(actor, "Actor/Enemy/LOLP/LOLP01/Body.png")
end
