-- The table Game.Serialize: what an actor's script writes into the save it reads back, through
-- the serializer the save code hands it (here Test.newSerializer). Test.rewind turns a
-- serializer to reading; Test.serializerState gives its size and whether a read failed.

local S = Game.Serialize

case("integers and numbers read back in the order written", function()
    local s = Test.newSerializer(true)
    S.setInteger(s, -5)
    S.setInteger(s, 2.5)
    S.setNumber(s, 0.1)
    expect_eq(Test.serializerState(s), 12, "three 4-byte values")
    Test.rewind(s)
    expect_eq(S.getInteger(s), -5)
    expect_eq(S.getInteger(s), 2, "rounded half to even")
    local x = S.getNumber(s)
    expect_near(x, 0.1, 1e-7)
    expect_true(x ~= 0.1, "the float nearest 0.1, not 0.1")
    local size, failed = Test.serializerState(s)
    expect_false(failed)
    expect_eq(S.getInteger(s), 0, "past the end")
    size, failed = Test.serializerState(s)
    expect_true(failed, "a read past the end fails the load")
end)

case("a handle that is no serializer handed out, or one in the other mode, is refused", function()
    expect_eq(S.getInteger(nil), 0)
    expect_eq(S.getNumber(Test.newItem(100)), 0)
    local reading = Test.newSerializer(false)
    S.setInteger(reading, 9)
    expect_eq(Test.serializerState(reading), 0, "nothing written into a reading serializer")
    local writing = Test.newSerializer(true)
    expect_eq(S.getInteger(writing), 0)
    Test.freeSerializer(writing)
    S.setInteger(writing, 9)
    expect_eq(S.getInteger(writing), 0, "the call that handed it out has ended")
end)

