-- The monster house of floor 3, 苔むした巣穴: a room crowded with the floor's creatures. The
-- floor set-up makes its room a monster house through Dungeon.MonsterHouse.createMonsterHouse;
-- this script names it and fills it.

local HOUSE_ID = 1
local DWELLERS = {
    "Actor/Enemy/MOSS/MOSS01/",
    "Actor/Enemy/MOSS/MOSS02/",
    "Actor/Enemy/LOLP/LOLP01/",
}
local COUNT = 6

function getHouseID()
    return HOUSE_ID
end

function getHouseName()
    return "苔むした巣穴"
end

function getBGMFilePath()
    return "BGM/bgm002.ogg"
end

-- room: the house's room; the flag is the creator's set-up flag. Every other free floor cell of
-- the room gets a dweller, at most COUNT of them and never more than the turn order takes; each
-- cell is visited once. Answers whether anyone moved in.
function setup(room, flag)
    local top, left, right, bottom = Map.Room.getRoomRect(room)
    local made = 0
    for y = top, bottom do
        for x = left + (y - top) % 2, right, 2 do
            if made >= COUNT or Dungeon.isMaxActor() then
                return made > 0
            end
            if Map.Cell.getCellType(x, y) == 1 and Dungeon.getCellObjects(x, y) == 0 then
                local dweller = DWELLERS[made % #DWELLERS + 1]
                if Dungeon.createEnemy(dweller, x, y) ~= nil then
                    made = made + 1
                end
            end
        end
    end
    return made > 0
end
