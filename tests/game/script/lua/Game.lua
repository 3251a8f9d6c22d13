-- The table Game: the system queries and the game data's music, the replay controller, the
-- item-name completion, and the order of the sub-tables.

case("the sub-tables are all there", function()
    for _, name in ipairs({ "System", "Fade", "CommonData", "Setting", "Replay", "Ranking", "Record",
                            "Autocomp", "blending" }) do
        expect_eq(type(Game[name]), "table", name)
    end
end)

case("getGameMode gives two results, the second nil; the version is 1.00", function()
    local result = pack(Game.System.getGameMode())
    expect_eq(result.n, 2)
    expect_eq(result[1], "TALVE")
    expect_nil(result[2])
    expect_eq(Game.System.getVersion(), "1.00")
    expect_eq(type(Game.System.getStepTime()), "number")
    expect_false(Game.System.isSkippedFrame())
end)

case("playBGM passes force and the numbers a call gives up to them", function()
    Test.clearLog()
    Game.System.playBGM("BGM/a.ogg")
    Game.System.playBGM("BGM/a.ogg", true)
    Game.System.playBGM("BGM/b.ogg", false, 1.5)
    Game.System.playBGM("BGM/b.ogg", 1, 1.5, 2.5)
    Game.System.playBGM("BGM/c.ogg", nil, 1.5, 2.5, 9)
    expect_lines(Test.log(), {
        "bgm play BGM/a.ogg 0 0 0",
        "bgm play BGM/a.ogg 1 0 0",
        "bgm play BGM/b.ogg 0 1.5 0",
        "bgm play BGM/b.ogg 1 1.5 2.5",
        "bgm play BGM/c.ogg 0 0 0",
    })
end)

case("stopBGM reads its time only from a call with exactly that argument", function()
    Test.clearLog()
    Game.System.stopBGM()
    Game.System.stopBGM(0.5)
    Game.System.stopBGM(0.5, 1)
    expect_lines(Test.log(), { "bgm stop 0", "bgm stop 0.5", "bgm stop 0" })
    expect_true(Lua.isNull(Game.System.getBGM()), "the test's game data plays nothing: a null handle")
end)

case("the master volume and mute are the audio device's", function()
    expect_eq(Game.System.getMasterVolume(), 1)
    expect_false(Game.System.isMute())
    Game.System.setMasterVolume(0.5)
    Game.System.setMute(true)
end)

case("without common data the shared textures and sounds are null handles", function()
    expect_true(Lua.isNull(Game.CommonData.getTexture(0)))
    expect_true(Lua.isNull(Game.CommonData.getSystemSE(0)))
end)

case("Replay keeps the mode and the dungeon script of the current replay", function()
    Game.Replay.reset()
    expect_eq(Game.Replay.getMode(), 0)
    expect_eq(Game.Replay.getDungeonScript(), "")
    Game.Replay.setMode(1)
    expect_eq(Game.Replay.getMode(), 1)
    Game.Replay.setDungeonScript("Script/Dungeon/沼地.lua")
    expect_eq(Game.Replay.getDungeonScript(), "Script/Dungeon/沼地.lua")
    Game.Replay.setDungeonScript(string.rep("p", 200))
    expect_eq(Game.Replay.getDungeonScript(), string.rep("p", 127), "cut to 127 characters")
    Game.Replay.reset()
    expect_eq(Game.Replay.getMode(), 0)
    expect_eq(Game.Replay.getDungeonScript(), "")
end)

case("Ranking gives an empty table for a dungeon without rankings", function()
    local list = Game.Ranking.getScoreAttackRankingList("Script/Dungeon/none.lua")
    expect_eq(type(list), "table")
    expect_eq(#list, 0)
    expect_eq(#Game.Ranking.getTimeAttackRankingList(""), 0)
end)

case("the completion learns an item's words and finds them by reading and category", function()
    Game.Autocomp.insert(120011) -- a shield: no words
    expect_eq(#Game.Autocomp.searchPrefix("", 1), 0)
    Game.Autocomp.insert(300)
    local names = Game.Autocomp.searchPrefix("かいふく", 10)
    expect_eq(#names, 2, "its reading and its short reading")
    expect_eq(names[1], "回復薬")
    expect_eq(names[2], "回復薬")
    expect_eq(#Game.Autocomp.searchPrefix("かいふく", 6), 0, "another category")
    expect_eq(#Game.Autocomp.searchPrefix("かいふく", 10 + 256), 0, "outside 0 to 255")
    expect_eq(#Game.Autocomp.searchPrefix("ん", 10), 0)
end)

case("the completion's names are the demo items' own names", function()
    for _, entry in ipairs({ { 300, 10, "かいふくやく" }, { 400, 5, "ほぞんのつぼ" }, { 20001, 10, "しっぱいさく" },
                             { 100011, 6, "ちからのおまもり" }, { 100211, 6, "こんらんよけのおまもり" } }) do
        local id, category, reading = entry[1], entry[2], entry[3]
        Game.Autocomp.insert(id)
        local item = Test.newItem(id)
        local names = Game.Autocomp.searchPrefix(reading, category)
        expect_eq(#names, 1, reading)
        expect_eq(names[1], Item.getName(item), reading)
        Test.freeItem(item)
    end
end)
