-- What the three floors of T01 share: building the map from a floor plan, and putting things
-- on cells that are known to be free floor in a room. Each floor script takes this table with
-- Lua.require("Dungeon.T01.Floor").
--
-- A floor plan ("Dungeon/T01/Plan/00N.lua", made at build time from content/plans/T01/00N.txt)
-- returns the floor's size, its start, the cell-type and room arrays and the chip layers in the
-- order the map adds them.

local Floor = {}

local CELL_SIZE = 96
local CELL_FLOOR = 1

-- Builds the map of a plan: cells, rooms with their gates, the chip layers and the ponds. The
-- rooms' cells are pointed to their rooms here, so that a room is known to everything the
-- floor's "setup" places. miniMapCorner: "left" or "right" (the default), as for
-- Floor.placeMiniMap.
function Floor.generate(planPath, miniMapCorner)
    local plan = Lua.dofile(planPath)
    Map.create(CELL_SIZE, plan.width, plan.height)
    Map.Cell.setCellTypeArrayFromBase64(plan.cellTypes)
    Map.clearRoom()
    -- The floor set-up points the cells to these rooms once "generate" has returned.
    Map.Room.setRoomDataArrayFromBase64(plan.rooms)
    for _, chip in ipairs(plan.chips) do
        local layer = Map.Chip.addLayer()
        Map.Chip.setLayerName(layer, chip.name)
        Map.Chip.setMapChipTexturePath(layer, chip.picture, chip.edge)
        Map.Chip.reloadMapChipTexture(layer)
        Map.Chip.setChipDataArrayFromBase64(layer, chip.cells)
        Map.Chip.setLayerVisible(layer, true)
    end
    Map.rebuildPonds()
    -- The floors are lit. On a dark floor she sees a room's creatures only while she stands in
    -- it, so one beside her in a room while she stood in its doorway, or on a doorway while she
    -- stood in the corridor, fought her without ever being drawn: every doorway of every plan
    -- would be such a place.
    Dungeon.setEnableDarkness(false)
    Map.setStartPosition(plan.startX, plan.startY)
    Floor.placeMiniMap(plan.width, plan.height, miniMapCorner)
    return plan
end

-- The minimap, 10 pixels a cell, is centred on the screen unless the floor moves it. Ours sit
-- in a top corner, below the gauge: centred, a floor's map would lie across the player, who
-- always stands in the middle of the screen, and the creatures around her. Only the part of the
-- floor that can be walked is ever drawn, so that part (not the plan's rock border) is what goes
-- against the screen's edge. Only explored cells are drawn, and the map stays where it is while
-- she moves: each floor takes the corner where what it has explored lies clear of the places
-- that matter on it (see the floor scripts).
local SCREEN_WIDTH, SCREEN_HEIGHT = 800, 600
local MINIMAP_CELL = 10
local MINIMAP_MARGIN, MINIMAP_TOP = 8, 40
local CELL_WATER = 4

-- The smallest box of cells holding every floor and water cell: left, top, right, bottom.
local function walkableBounds(width, height)
    local left, top, right, bottom = width, height, -1, -1
    for y = 0, height - 1 do
        for x = 0, width - 1 do
            local cellType = Map.Cell.getCellType(x, y)
            if cellType == CELL_FLOOR or cellType == CELL_WATER then
                left, right = math.min(left, x), math.max(right, x)
                top, bottom = math.min(top, y), math.max(bottom, y)
            end
        end
    end
    if right < 0 then
        return 0, 0, width - 1, height - 1
    end
    return left, top, right, bottom
end

-- corner: "left" puts the walkable part against the screen's left edge, anything else against
-- its right edge.
function Floor.placeMiniMap(width, height, corner)
    local centredX = math.floor((SCREEN_WIDTH - width * MINIMAP_CELL) / 2)
    local centredY = math.floor((SCREEN_HEIGHT - height * MINIMAP_CELL) / 2)
    local left, top, right = walkableBounds(width, height)
    local x = SCREEN_WIDTH - MINIMAP_MARGIN - (right + 1) * MINIMAP_CELL
    if corner == "left" then
        x = MINIMAP_MARGIN - left * MINIMAP_CELL
    end
    local y = MINIMAP_TOP - top * MINIMAP_CELL
    Dungeon.MiniMap.setMiniMapOffset(x - centredX, y - centredY)
end

-- Whether the cell is floor of a room with nothing on it.
function Floor.isFreeRoomCell(x, y)
    if not Map.Cell.isRoom(x, y) or Map.Cell.getCellType(x, y) ~= CELL_FLOOR then
        return false
    end
    local count = Dungeon.getCellObjects(x, y)
    return count == 0
end

-- The cell itself when it is free room floor, otherwise the first free cell of the same room in
-- row order; nil when the room has none. The walk visits each cell of the room once, so it ends
-- even in a full room.
function Floor.freeCellNear(x, y)
    if Floor.isFreeRoomCell(x, y) then
        return x, y
    end
    local room = Map.Cell.getRoom(x, y)
    if room == nil then
        return nil
    end
    local top, left, right, bottom = Map.Room.getRoomRect(room)
    for cy = top, bottom do
        for cx = left, right do
            if Floor.isFreeRoomCell(cx, cy) then
                return cx, cy
            end
        end
    end
    return nil
end

local function placeLandform(directory, x, y)
    local px, py = Floor.freeCellNear(x, y)
    if px == nil then
        return nil
    end
    return Dungeon.createLandform(directory, px, py)
end

-- The stairs down: on the last floor they end the expedition (the floor's next scene).
function Floor.placeStairs(x, y)
    return placeLandform("Landform/Stairs/Down/", x, y)
end

-- The way out of the last floor: arriving on it clears the expedition.
function Floor.placeExit(x, y)
    return placeLandform("Landform/Stairs/Exit/", x, y)
end

function Floor.placeSpikeTrap(x, y)
    return placeLandform("Landform/Trap/Spike/", x, y)
end

-- items: { { itemID, x, y [, { signID, ... }] [, amount = n] }, ... }; the signs are put on the
-- item made (a sign its item cannot take is left off); an amount is the worth of gold. Answers
-- the items made.
function Floor.placeItems(items)
    local made = {}
    for _, entry in ipairs(items) do
        local px, py = Floor.freeCellNear(entry[2], entry[3])
        if px ~= nil then
            local item = Dungeon.createItem(entry[1], px, py)
            if item ~= nil then
                for _, sign in ipairs(entry[4] or {}) do
                    Item.addSign(item, sign)
                end
                if entry.amount ~= nil then
                    Item.Status.setPrice(item, entry.amount)
                end
                made[#made + 1] = item
            end
        end
    end
    return made
end

-- The enemies of the floor's list: { { directory, odds }, ... }.
function Floor.addEnemies(enemies)
    for _, entry in ipairs(enemies) do
        Dungeon.addEnemyList(entry[1], entry[2], 0)
    end
end

-- The room whose rectangle holds the cell, or nil.
function Floor.roomAt(x, y)
    return Map.Cell.getRoom(x, y)
end

return Floor
