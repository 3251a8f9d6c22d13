-- The table Game.Setting: the hand-over blocks the next scene reads. The world map's names
-- are spelled "Dungen"; texts are cut to 127 characters.

local function expect_fields(actual, expected)
    for key, value in pairs(expected) do
        expect_eq(actual[key], value, key)
    end
end

function Test.expectResultSetting(expected)
    expect_fields(Test.resultSetting(), expected)
end

function Test.expectSceneSettings(expected)
    expect_fields(Test.sceneSettings(), expected)
end

case("the five sub-tables", function()
    for _, name in ipairs({ "Dungeon", "Result", "ADV", "WorldMap", "Movie" }) do
        expect_eq(type(Game.Setting[name]), "table", name)
    end
    expect_nil(Game.Setting.WorldMap.getNextDungeonScriptPath, "spelled Dungen")
end)

case("the world map's paths read back as stored, cut to 127 characters", function()
    Game.Setting.WorldMap.setNextDungenScriptPath("Script/Dungeon/湿原.lua")
    expect_eq(Game.Setting.WorldMap.getNextDungenScriptPath(), "Script/Dungeon/湿原.lua")
    local long = string.rep("a", 200)
    Game.Setting.WorldMap.setPrevDungenScriptPath(long)
    expect_eq(Game.Setting.WorldMap.getPrevDungenScriptPath(), string.rep("a", 127))
    Game.Setting.WorldMap.setPrevDungenScriptPath(string.rep("沼", 130))
    expect_eq(Game.Setting.WorldMap.getPrevDungenScriptPath(), string.rep("沼", 127))
    Game.Setting.WorldMap.setPrevDungenScriptPath(nil)
    expect_eq(Game.Setting.WorldMap.getPrevDungenScriptPath(), "")
end)

case("setMeltdown(false) changes nothing; setMeltdown(true) makes the dead outcome", function()
    Game.Setting.Result.setCause("元の原因")
    Game.Setting.Result.setClear(true)
    Game.Setting.Result.setMeltdown(false)
    Test.expectResultSetting({ cause = "元の原因", cleared = 1, dead = 0 })
    Game.Setting.Result.setMeltdown(true)
    Test.expectResultSetting({ cause = "核の炎に包まれた。", background = "Menu/Result/meltdown_back.png",
                               cleared = 0, dead = 1, clearBonus = 0 })
end)

case("the clears set their bonus whatever the flag", function()
    Game.Setting.Result.setClear(true)
    Game.Setting.Result.setR30Cleared(false)
    Test.expectResultSetting({ cleared = 0, clearBonus = 10000 })
    Game.Setting.Result.setR99Cleared(true)
    Test.expectResultSetting({ cleared = 1, clearBonus = 1000000 })
    Game.Setting.Result.setClearBonus(5)
    Game.Setting.Result.setTimeTrialCleared(false)
    Test.expectResultSetting({ cleared = 0, clearBonus = 1000000 })
end)

case("the result block's setters", function()
    Game.Setting.Result.setRetire(true)
    Game.Setting.Result.setReturn(1)
    Game.Setting.Result.setDead(false)
    Game.Setting.Result.setFullText("全文")
    Game.Setting.Result.setBackground("Menu/Result/back.png")
    Game.Setting.Result.setLastFloorNumber(12)
    Game.Setting.Result.setLastFloorName("地下12階")
    Game.Setting.Result.setDamageSourceName("スライム")
    Game.Setting.Result.setDamageName("体当たり")
    Game.Setting.Result.setNextScene(5)
    Game.Setting.Result.setDrawScreenShot(false)
    expect_eq(Game.Setting.Result.getLastFloorNumber(), 12)
    Test.expectResultSetting({ retired = 1, returned = 1, dead = 0, fullText = "全文",
                               background = "Menu/Result/back.png", lastFloorName = "地下12階",
                               damageSourceName = "スライム", damageName = "体当たり", nextScene = 5,
                               drawScreenShot = 0 })
end)

case("the dungeon, adventure and movie blocks", function()
    Game.Setting.Dungeon.setDungeonScriptPath("Script/Dungeon/A.lua")
    Game.Setting.ADV.setADVScriptFilePath("Script/ADV/op.lua")
    Game.Setting.ADV.setNextScene(6)
    Game.Setting.Movie.setMovieFilePath("Movie/op.ogv")
    Game.Setting.Movie.setNextScene(5)
    Game.Setting.WorldMap.setBootMode(2)
    Test.expectSceneSettings({ dungeonScriptPath = "Script/Dungeon/A.lua", advScript = "Script/ADV/op.lua",
                               advNext = 6, movie = "Movie/op.ogv", movieNext = 5, bootMode = 2 })
end)
