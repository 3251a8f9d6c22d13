-- The table Lua: build flags, stopwatch, keyboard tests, chunk loading, yield, null
-- pointers, listing, random numbers and UTF-16 texts.

case("build flags: the master build", function()
    expect_false(Lua.isDebug())
    expect_false(Lua.isRelease())
    expect_true(Lua.isMaster())
end)

case("stopTimer without startTimer counts up", function()
    local first = Lua.stopTimer()
    Lua.sleepThread(2)
    local second = Lua.stopTimer()
    expect_true(second > first, "second reading after the first")
    Lua.startTimer()
    expect_true(Lua.stopTimer() < second + 1, "restarted")
end)

case("isKeyboardPress and isKeyboardPush by code and by first character", function()
    Test.holdKey(65, true)
    Test.nextInputFrame()
    expect_true(Lua.isKeyboardPress("A"), "press 'A'")
    expect_true(Lua.isKeyboardPress(65), "press 65")
    expect_true(Lua.isKeyboardPush("Apple"), "push: first character")
    expect_false(Lua.isKeyboardPress("B"), "B is not held")
    Test.nextInputFrame()
    expect_true(Lua.isKeyboardPress(65), "still held")
    expect_false(Lua.isKeyboardPush(65), "pushed only in the first frame")
    Test.holdKey(65, false)
    Test.nextInputFrame()
end)

case("keyboard code outside the key table answers false", function()
    Test.holdKey(0, true)
    Test.nextInputFrame()
    -- "é" starts with the byte 0xC3, a negative signed code.
    expect_false(Lua.isKeyboardPress("é"), "non-ASCII first byte")
    expect_false(Lua.isKeyboardPush("é"), "non-ASCII first byte")
    expect_false(Lua.isKeyboardPress(144), "one past the table")
    expect_false(Lua.isKeyboardPress(-1), "negative")
    expect_false(Lua.isKeyboardPress(""), "empty text")
    Test.holdKey(0, false)
    Test.nextInputFrame()
end)

case("require maps dots to folders and runs the chunk each time", function()
    local util = Lua.require("Script.Common.Util")
    expect_eq(type(util), "table")
    expect_eq(util.name, "Util")
    expect_eq(util.twice(21), 42)
    local count = loadCount
    Lua.require("Script.Common.Util")
    expect_eq(loadCount, count + 1, "no module cache")
end)

case("dofile returns the last result, or the name when there is none", function()
    expect_eq(Lua.dofile("Chunks\\Two.lua"), "second")
    local r = pack(Lua.dofile("Chunks\\Nothing.lua"))
    expect_eq(r.n, 1)
    expect_eq(r[1], "Chunks\\Nothing.lua")
    expect_true(ranNothing, "the chunk ran")
end)

case("dofile and require of a chunk that does not compile end the script there, naming it", function()
    ranBroken = false
    local compiler = Lua.loadfile("Chunks\\Broken.lua")
    expect_eq(type(compiler), "string")
    for _, c in ipairs({
        {Lua.dofile, "Chunks\\Broken.lua", "chunk 'Chunks\\Broken.lua' does not compile: "},
        {Lua.require, "Chunks.Broken", "module 'Chunks.Broken' does not compile: "},
    }) do
        local ok, message = pcall(function()
            c[1](c[2])
            ranBroken = true
        end)
        expect_false(ok, c[2])
        expect_false(ranBroken, "the line after " .. c[2])
        -- The caller's position, what was asked for, then the compiler's own message.
        local at = message:find(c[3], 1, true)
        expect_true(at ~= nil, message)
        expect_true(message:sub(1, at - 1):find("Lua%.lua\"?%]?:%d+: $") ~= nil, message)
        expect_eq(message:sub(at + #c[3]), compiler)
    end
end)

case("dofile and require of a chunk that is not there return nil and the message", function()
    for _, c in ipairs({{Lua.dofile, "Chunks\\Missing.lua"}, {Lua.require, "Chunks.Missing"}}) do
        local r = pack(c[1](c[2]))
        expect_eq(r.n, 2)
        expect_nil(r[1])
        expect_true(r[2]:find("Missing") ~= nil, r[2])
    end
end)

case("loadfile gives the function, the compiler's message, or nil and a message", function()
    expect_eq(type(Lua.loadfile("Chunks\\Two.lua")), "function")
    local message = Lua.loadfile("Chunks\\Broken.lua")
    expect_eq(type(message), "string")
    local missing = pack(Lua.loadfile("Chunks\\Missing.lua"))
    expect_eq(missing.n, 2)
    expect_nil(missing[1])
    expect_true(missing[2]:find("Missing") ~= nil, missing[2])
end)

case("a missing chunk is looked up once, never retried", function()
    local before = Test.readerHandOuts()
    Lua.dofile("Chunks\\Missing.lua")
    expect_eq(Test.readerHandOuts() - before, 1)
end)

case("a busy reader is waited for", function()
    Test.setBusyReaders(2)
    expect_eq(Lua.dofile("Chunks\\Two.lua"), "second")
end)

case("an error raised by a chunk reaches the caller", function()
    local ok, message = pcall(Lua.dofile, "Chunks\\Raises.lua")
    expect_false(ok)
    expect_true(tostring(message):find("raised by the chunk") ~= nil, tostring(message))
end)

case("yield hands the topmost argument to resume", function()
    local co = coroutine.create(function()
        Lua.yield("a", "b", "c")
        return "done"
    end)
    local r = pack(coroutine.resume(co))
    expect_eq(r.n, 2)
    expect_true(r[1])
    expect_eq(r[2], "c")
    expect_eq(select(2, coroutine.resume(co)), "done")
end)

case("isNull and nullPtr", function()
    expect_true(Lua.isNull(Lua.nullPtr()))
    expect_true(Lua.isNull(5))
    expect_true(Lua.isNull(nil))
    expect_false(Lua.isNull(Test.gameVirtualKey()), "a live handle")
    expect_eq(type(Lua.nullPtr()), "userdata")
end)

case("dir refuses patterns that leave the working directory", function()
    expect_eq(#Lua.dir("/etc/*"), 0, "absolute")
    expect_eq(#Lua.dir("\\etc\\*"), 0, "absolute with backslashes")
    expect_eq(#Lua.dir("C:\\*"), 0, "drive")
    expect_eq(#Lua.dir("..\\*"), 0, "parent")
    expect_eq(#Lua.dir("a\\..\\..\\*"), 0, "parent inside")
    expect_eq(type(Lua.dir("*")), "table")
end)

case("Random: one sequence per seed, ranges inclusive and swapped", function()
    Lua.Random.setSeed(1234)
    local a, b = Lua.Random.get(), Lua.Random.get()
    Lua.Random.setSeed(1234)
    expect_eq(Lua.Random.get(), a)
    expect_eq(Lua.Random.get(), b)
    expect_true(a >= 0 and a < 4294967296, "unsigned 32-bit")
    for _ = 1, 50 do
        local v = Lua.Random.getRange(5, 1)
        expect_true(v >= 1 and v <= 5 and v == math.floor(v), "getRange(5, 1) gave " .. v)
        local r = Lua.Random.getRangeReal(2, 3)
        expect_true(r >= 2 and r <= 3, "getRangeReal gave " .. r)
    end
end)

case("String counts and indexes UTF-16 units", function()
    local text = "日本語"
    expect_eq(Lua.String.len(text), 3)
    expect_eq(Lua.String.get(text, 2), "語")
    expect_eq(pack(Lua.String.get(text, 3)).n, 0, "past the end: no result")
    expect_eq(pack(Lua.String.get(text, -1)).n, 0, "negative: no result")
    expect_eq(Lua.String.len("😀"), 2, "a surrogate pair counts twice")
    expect_eq(Lua.String.len(nil), 0)
end)
