-- The table Game.Save: a save file that a load refused is told to the scripts once, with the
-- name it is kept under (Test.noteRefusedSave notes one as a refusing load does).

local S = Game.Save

case("a refused save is told once, by its kept name and its own", function()
    Test.noteRefusedSave("c.bin000.bin", "c.bin000.bin.unread2")
    local keptAs, file = S.takeRefusedSave()
    expect_eq(keptAs, "c.bin000.bin.unread2")
    expect_eq(file, "c.bin000.bin")
    expect_eq(S.takeRefusedSave(), nil, "told already")
end)
