-- A shop for the Dungeon table's cases.
function getBGMFilePath()
    return "BGM/Shop.ogg"
end

function setup(room)
    Dungeon.addLogMessage("shop setup")
    return true
end
