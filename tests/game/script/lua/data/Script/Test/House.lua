-- A monster house for the Dungeon table's cases: its setup writes a log line with its flag.
function getHouseID()
    return 3
end

function getHouseName()
    return "試しの巣"
end

function getBGMFilePath()
    return "BGM/House.ogg"
end

function setup(room, flag)
    Dungeon.addLogMessage("house setup " .. tostring(flag))
    return true
end
