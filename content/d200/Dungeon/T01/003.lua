-- T01, floor 3 (地下3階), the last: five rooms around a crossing. The south-east room is a
-- monster house; the exit in the north-east room clears the expedition (the next scene is the
-- result). A short story plays after the player's first turn on the floor.
local Floor = Lua.require("Dungeon.T01.Floor")

local HOUSE_SCRIPT = "Dungeon/T01/MonsterHouse.lua"
local STORY_EVENT = "Script/Lib/Game/Action/ActionEvent/T01Story.lua"

function getFloorNumber()
    return 3
end

function getPrevScene()
    return 0
end

-- The result scene.
function getNextScene()
    return 10
end

function getPrevDungeon()
    return "Dungeon/T01/002.lua"
end

function getNextDungeon()
    return ""
end

function getBackMovieFilePath()
    return ""
end

function getMapEffectFilePath()
    return ""
end

function getMaxAutoGenerateEnemyCount()
    return 6
end

function getEnemyAutoGenerateTurnCount()
    return 30
end

function generate()
    -- The minimap in the top right-hand corner: the exit lies in the north-east room, against
    -- the floor's east side, and a map in the left-hand corner would reach over it.
    Floor.generate("Dungeon\\T01\\Plan\\003.lua", "right")
    Floor.addEnemies({
        { "Actor/Enemy/MOSS/MOSS02/", 40 },
        { "Actor/Enemy/LOLP/LOLP01/", 30 },
        { "Actor/Enemy/GLRM/GLRM01/", 30 },
    })
end

function setup()
    Floor.placeExit(36, 3)
    Floor.placeSpikeTrap(21, 12)
    Floor.placeItems({
        { 300, 6, 3 },
        { 100011, 20, 9 },
        -- The wooden sword with 鬼斬り, in the crossing room on the way to the exit.
        { 110011, 18, 11, { 18 } },
        { 400, 11, 18 },
    })
    if Dungeon.MonsterHouse ~= nil then
        local room = Floor.roomAt(32, 16)
        if room ~= nil and Dungeon.MonsterHouse.canCreateMonsterHouse(room) then
            Dungeon.MonsterHouse.createMonsterHouse(HOUSE_SCRIPT, room, false)
        end
    end
end

function getInitialEnemyCount()
    return 4
end

-- The story waits for the end of the player's first turn, when the floor is on the screen.
function setupEvent()
    local player = Dungeon.getPlayer()
    if player ~= nil then
        Actor.Event.addTurnEvent(player, STORY_EVENT, 0)
    end
end
