-- A shop for the shop tests. Its "setup" notes what it was given and answers what the test
-- asked for (Game.answer: true, false or nothing).
function getBGMFilePath()
    return "Sound/BGM/ShopTheme.ogg"
end

function setup(room)
    Game.note("setup", room)
    return Game.answer()
end
