-- The table Game.Save: the save files that a load refused are told to the scripts once, by the
-- names they are kept under (Test.noteRefusedSave notes them as a refusing load does).

local S = Game.Save

case("refused saves are told once, by their kept names, the game data's first", function()
    expect_eq(S.takeRefusedSave(), nil, "nothing refused")
    Test.noteRefusedSave("c.bin000.bin", "c.bin000.bin.unread2", "c.bin001.bin", "c.bin001.bin.unread")
    local keptAs = S.takeRefusedSave()
    expect_eq(#keptAs, 2)
    expect_eq(keptAs[1], "c.bin000.bin.unread2")
    expect_eq(keptAs[2], "c.bin001.bin.unread")
    expect_eq(S.takeRefusedSave(), nil, "told already")
end)
