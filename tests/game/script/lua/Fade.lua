-- The table Game.Fade: the identifier table, and the functions as they reach the game's fade
-- (arguments by position, a missing one read as 0, the type cut to its low 8 bits).

case("Types names the three fade types", function()
    expect_eq(Game.Fade.Types.eFadeNone, 0)
    expect_eq(Game.Fade.Types.eFadeIn, 1)
    expect_eq(Game.Fade.Types.eFadeOut, 2)
end)

case("start, setRange and setFadeColor reach the fade with their arguments", function()
    Test.clearLog()
    Game.Fade.start(Game.Fade.Types.eFadeOut, 0.7)
    Game.Fade.setRange(0.25, 1.0)
    Game.Fade.setFadeColor(255, 128, -1)
    expect_lines(Test.log(), {
        "fade start 2 0.7",
        "fade setRange 0.25 1",
        "fade setFadeColor 255 128 -1",
    })
end)

case("the type keeps its low 8 bits and missing arguments read as 0", function()
    Test.clearLog()
    Game.Fade.start(258, 1)
    Game.Fade.start()
    Game.Fade.setRange(0.5)
    Game.Fade.setFadeColor(10)
    Game.Fade.start(1.5, 2)
    expect_lines(Test.log(), {
        "fade start 2 1",
        "fade start 0 0",
        "fade setRange 0.5 0",
        "fade setFadeColor 10 0 0",
        "fade start 2 2",
    })
end)

case("isFinished is true exactly while no fade runs", function()
    Game.Fade.start(Game.Fade.Types.eFadeIn, 1)
    local result = pack(Game.Fade.isFinished())
    expect_eq(result.n, 1)
    expect_eq(result[1], false)
    Game.Fade.start(Game.Fade.Types.eFadeNone, 1)
    expect_eq(Game.Fade.isFinished(), true)
end)
