-- The sub-table Actor.Event: an actor's turn events (script calls put off by some turns),
-- added, removed by script and target, and reset. The events count turns on the current
-- dungeon's turn order, so each case makes one (Test.setDungeon).

case("added events are removed by script, and by target when one is given", function()
    Test.setDungeon(true)
    local a = Test.newActor(3)
    local b = Test.newActor(3)
    Actor.Event.addTurnEvent(a, "Script/A.lua", 2)
    Actor.Event.addTurnEvent(a, "Script/A.lua", 2, b)
    Actor.Event.addTurnEvent(a, "Script/B.lua", 0, b, "extra")
    expect_false(Actor.Event.removeTurnEvent(a, "Script/B.lua", b),
        "the target is read only from a call with exactly four arguments")
    expect_true(Actor.Event.removeTurnEvent(a, "Script/A.lua", b))
    expect_true(Actor.Event.removeTurnEvent(a, "Script/A.lua", nil), "the one without a target")
    expect_false(Actor.Event.removeTurnEvent(a, "Script/A.lua"))
    expect_false(Actor.Event.removeTurnEvent(b, "Script/B.lua"), "events belong to their actor")
    expect_true(Actor.Event.removeTurnEvent(a, "Script/B.lua"))
end)

case("reset empties the list; a negative delay makes an event that never fires", function()
    Test.setDungeon(true)
    local a = Test.newActor(3)
    Actor.Event.addTurnEvent(a, "Script/A.lua", 1)
    Actor.Event.addTurnEvent(a, "Script/B.lua", 3)
    Actor.Event.resetTurnEvent(a)
    expect_false(Actor.Event.removeTurnEvent(a, "Script/A.lua"))
    expect_false(Actor.Event.removeTurnEvent(a, "Script/B.lua"))
    Actor.Event.addTurnEvent(a, "Script/C.lua", -1)
    expect_false(Actor.Event.removeTurnEvent(a, "Script/C.lua"), "an empty event keeps no script")
end)

case("refused handles", function()
    local gone = Test.newActor(3)
    Test.deleteActor(gone)
    for _, h in ipairs({ 0, "actor", gone }) do
        Actor.Event.addTurnEvent(h, "Script/A.lua", 1)
        expect_nil(Actor.Event.removeTurnEvent(h, "Script/A.lua"))
        Actor.Event.resetTurnEvent(h)
    end
end)
