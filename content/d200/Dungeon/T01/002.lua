-- T01, floor 2 (地下2階): a hall around a pond, two rooms, and a pool beside a corridor. The
-- south-west room, with its single gate, is the shop; mist hangs over the floor.
local Floor = Lua.require("Dungeon.T01.Floor")

local SHOP_SCRIPT = "Dungeon/T01/Shop.lua"

function getFloorNumber()
    return 2
end

function getPrevScene()
    return 0
end

function getNextScene()
    return 0
end

function getPrevDungeon()
    return "Dungeon/T01/001.lua"
end

function getNextDungeon()
    return "Dungeon/T01/003.lua"
end

function getBackMovieFilePath()
    return ""
end

function getMapEffectFilePath()
    return "Script/Lib/Game/MapEffect/Mist.lua"
end

function getMaxAutoGenerateEnemyCount()
    return 5
end

function getEnemyAutoGenerateTurnCount()
    return 35
end

function generate()
    -- The minimap in the top right-hand corner: in the shop, in the south-west, a map in the
    -- left-hand corner would lie over the goods.
    Floor.generate("Dungeon\\T01\\Plan\\002.lua", "right")
    Floor.addEnemies({
        { "Actor/Enemy/MOSS/MOSS01/", 40 },
        { "Actor/Enemy/MOSS/MOSS02/", 30 },
        { "Actor/Enemy/LOLP/LOLP01/", 30 },
    })
end

function setup()
    Floor.placeStairs(28, 12)
    Floor.placeSpikeTrap(19, 8)
    Floor.placeItems({
        -- Gold beside the start.
        { 900, 7, 4, amount = 150 },
        { 100, 3, 2 },
        { 20001, 18, 12 },
        { 10103, 29, 8 },
    })
    -- The shop's room: the floor's only room with one gate. Shops come with the Dungeon
    -- table's services; a game without them has a plain room here.
    if Dungeon.Shop ~= nil then
        local room = Floor.roomAt(5, 16)
        if room ~= nil then
            Dungeon.Shop.createShop(SHOP_SCRIPT, room)
        end
    end
end

function getInitialEnemyCount()
    return 4
end

function setupEvent()
end
