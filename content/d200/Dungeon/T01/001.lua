-- T01, floor 1 (地下1階): four rooms joined by corridors. The world map enters the dungeon here.
-- The floor set-up calls the getters once, then generate, setup, getInitialEnemyCount (when the
-- enemy list is not empty) and setupEvent.
local Floor = Lua.require("Dungeon.T01.Floor")

function getFloorNumber()
    return 1
end

function getPrevScene()
    return 0
end

function getNextScene()
    return 0
end

function getPrevDungeon()
    return ""
end

function getNextDungeon()
    return "Dungeon/T01/002.lua"
end

function getBackMovieFilePath()
    return ""
end

function getMapEffectFilePath()
    return ""
end

function getMaxAutoGenerateEnemyCount()
    return 4
end

function getEnemyAutoGenerateTurnCount()
    return 40
end

function generate()
    -- The minimap in the top left-hand corner: the start room's things lie east of the start and
    -- north of it, where the start room's part of a map in the right-hand corner would cover them.
    Floor.generate("Dungeon\\T01\\Plan\\001.lua", "left")
    Floor.addEnemies({
        { "Actor/Enemy/MOSS/MOSS01/", 70 },
        { "Actor/Enemy/LOLP/LOLP01/", 30 },
    })
end

-- The start room is the north-west one; the stairs lie in the south-east room, the trap in the
-- north-east room on the way. A throwing knife and some gold lie on the way from the start to
-- the room's east gate.
function setup()
    Floor.placeStairs(32, 16)
    Floor.placeSpikeTrap(28, 5)
    Floor.placeItems({
        { 800, 6, 4 },
        { 900, 8, 4, amount = 100 },
        { 100, 8, 2 },
        { 300, 30, 3 },
        { 10102, 10, 16 },
        -- The wooden shield with 腹持ち: its wearer grows hungry more slowly.
        { 120011, 34, 13, { 116 } },
    })
end

function getInitialEnemyCount()
    return 3
end

function setupEvent()
end
