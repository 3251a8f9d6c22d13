-- The shop of floor 2, 行商人の店. The floor set-up makes its room a shop through
-- Dungeon.Shop.createShop; this script then names the shop's music and lays out its goods on
-- the room's free floor, each registered as goods at its price.

local GOODS = { 100, 300, 20001, 10501, 100211, 120011 }

function getBGMFilePath()
    return "BGM/bgm001.ogg"
end

-- room: the shop's room. The goods take the free floor cells of the room's inner part in row
-- order, one each, so the walk ends after visiting every cell once. Answers whether the shop
-- has anything to sell: a room too small for goods stays a plain room.
function setup(room)
    local top, left, right, bottom = Map.Room.getRoomRect(room)
    local next = 1
    for y = top + 1, bottom - 1 do
        for x = left + 1, right - 1 do
            if next > #GOODS then
                return true
            end
            if Map.Cell.getCellType(x, y) == 1 and Dungeon.getCellObjects(x, y) == 0 then
                local item = Dungeon.createItem(GOODS[next], x, y)
                if item ~= nil then
                    Dungeon.Shop.addItem(item)
                    next = next + 1
                end
            end
        end
    end
    return next > 1
end
