-- The table Audio: sources from the archives and their playing.

case("createAudioSource gives a source that plays through the table", function()
    Test.clearLog()
    local se = Audio.createAudioSource("Sound\\Se.wav", 0)
    expect_false(Lua.isNull(se))
    expect_eq(Audio.getStatus(se), 0)
    Audio.play(se)
    expect_eq(Audio.getStatus(se), 1)
    Audio.pause(se)
    expect_eq(Audio.getStatus(se), 2)
    Audio.replay(se)
    Audio.setLoopCount(se, 3)
    Audio.playNew(se)
    Audio.stop(se)
    Audio.cleanUpCache()
    expect_lines(Test.log(), {
        "createAudioSource Sound\\Se.wav 0 0",
        "play Sound\\Se.wav 0",
        "pause Sound\\Se.wav",
        "replay Sound\\Se.wav",
        "setLoopCount Sound\\Se.wav 3",
        "playNew Sound\\Se.wav",
        "stop Sound\\Se.wav 0",
        "cleanUpCache",
    })
    Audio.deleteAudioSource(se)
end)

case("a missing file gives the silent source after one attempt", function()
    local before = Test.readerHandOuts()
    local silent = Audio.createAudioSource("Sound\\Missing.wav", 0)
    expect_eq(Test.readerHandOuts() - before, 1, "one attempt")
    expect_false(Lua.isNull(silent))
    Audio.play(silent)
    expect_eq(Audio.getStatus(silent), 0)
    before = Test.readerHandOuts()
    Audio.createAudioSource("Sound\\Broken.wav", 0)
    expect_eq(Test.readerHandOuts() - before, 1, "a file the device cannot use: one attempt")
end)

case("a busy reader is waited for", function()
    Test.setBusyReaders(2)
    local se = Audio.createAudioSource("Sound\\Se.wav", 0)
    Test.clearLog()
    Audio.play(se)
    expect_eq(#Test.log(), 1, "a real source")
    Audio.deleteAudioSource(se)
end)

case("a deleted source is refused by every function", function()
    local se = Audio.createAudioSource("Sound\\Se.wav", 0)
    Audio.deleteAudioSource(se)
    Test.clearLog()
    Audio.play(se)
    Audio.stop(se)
    expect_eq(Audio.getStatus(se), 0)
    expect_eq(#Test.log(), 0, "nothing reached a freed source")
    Audio.play(Lua.nullPtr())
    Audio.deleteAudioSource(Lua.nullPtr())
    Audio.deleteAudioSource(Test.gameVirtualKey())
end)
