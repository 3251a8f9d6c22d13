-- A monster house for the shop tests: a fractional id, a name longer than its field, and a
-- "setup" that notes its two arguments and answers what the test asked for.
function getHouseID()
    return 12.7
end

function getHouseName()
    return string.rep("魔", 70)
end

function getBGMFilePath()
    return "Sound/BGM/HouseTheme.ogg"
end

function setup(room, flag)
    Game.note("setup", room, flag)
    return Game.answer()
end
