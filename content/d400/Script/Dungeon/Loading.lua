-- The loading screen shown while a floor is set up: the dungeon's name and "地下N階" on black.
-- The dungeon calls initialize(floor script, floor folder, resource folder, floor number) once
-- the floor's fixed settings are read, update(dt) every frame (true asks for more time) and
-- draw() at the screen-effect layer. The screen stays up for at least MIN_SECONDS, so that a
-- quick set-up does not flash it.
--
-- The screen that names the place on each arrival also records it for the expedition's result:
-- every ending (a clear, a fall, a give-up) then names the dungeon and the floor it happened on.
-- It is the one script run on every arrival: a new floor and a suspended one taken up again,
-- whose floor script is not run, and whose result block was emptied when the dungeon began.
--
-- A suspend point that could not be taken up leaves the floor set up afresh: the screen then
-- says so in the title's words (Script/Menu/WrennaTitle.lua), with the names the refused files
-- are kept under (Game.Save.takeRefusedSave), and stays up MESSAGE_SECONDS before the floor fades in.
--
-- This script has the Graphics and Game tables only, so it draws its lettering from glyph pages
-- made at build time (LoadingGlyphs.lua and LoadingMessageGlyphs.lua list the rectangles).

local MIN_SECONDS = 1.0
local MESSAGE_SECONDS = 5.0
local MESSAGE_WORDS = { "セーブデータを読み込めませんでした。", "元のファイルは次の名前で残します。" }
local SCREEN_WIDTH, SCREEN_HEIGHT = 800, 600

-- Dungeon names by resource folder.
local NAMES = {
    ["Dungeon/T01/"] = "灰の坑道",
}

-- The glyph pages the content build renders, the name's and the message's; without them the
-- screen stays plain black.
local font = Lua.dofile("Script\\Dungeon\\LoadingGlyphs.lua")
local messageFont = Lua.dofile("Script\\Dungeon\\LoadingMessageGlyphs.lua")
local page = nil
local messagePage = nil
local name = ""
local floorLine = ""
local message = nil -- the lines telling of a refused suspend point
local shown = 0

-- The code points of a UTF-8 text.
local function codePoints(text)
    local points = {}
    for character in string.gmatch(text, "[%z\1-\127\194-\244][\128-\191]*") do
        local first = string.byte(character, 1)
        local value
        if first < 0x80 then
            value = first
        elseif first < 0xE0 then
            value = first % 0x20
        elseif first < 0xF0 then
            value = first % 0x10
        else
            value = first % 0x08
        end
        for i = 2, #character do
            value = value * 64 + string.byte(character, i) % 0x40
        end
        points[#points + 1] = value
    end
    return points
end

local function textWidth(glyphs, text)
    local width = 0
    for _, point in ipairs(codePoints(text)) do
        local glyph = glyphs.glyphs[point]
        if glyph ~= nil then
            width = width + glyph[7]
        end
    end
    return width
end

-- The text centred on the row in the glyphs of that page, in white at the given opacity;
-- characters without a glyph are left out.
local function drawCentred(glyphs, texture, text, top, alpha)
    local x = math.floor((SCREEN_WIDTH - textWidth(glyphs, text)) / 2)
    for _, point in ipairs(codePoints(text)) do
        local glyph = glyphs.glyphs[point]
        if glyph ~= nil then
            if glyph[3] > 0 and glyph[4] > 0 then
                local left, up = x + glyph[5], top + glyph[6]
                Graphics.SpriteDraw.draw(texture, left, up, left + glyph[3], up + glyph[4],
                    glyph[1], glyph[2], glyph[1] + glyph[3], glyph[2] + glyph[4], 2, 1, 1, 1, alpha)
            end
            x = x + glyph[7]
        end
    end
end

function initialize(floorScriptPath, floorDirectory, resourceDirectory, floorNumber)
    page = font ~= nil and Graphics.createTextureFromFile(font.page) or nil
    local keptAs = Game.Save.takeRefusedSave()
    message = nil
    if keptAs ~= nil then
        message = { MESSAGE_WORDS[1], MESSAGE_WORDS[2] }
        for _, kept in ipairs(keptAs) do
            message[#message + 1] = kept
        end
        messagePage = messageFont ~= nil and Graphics.createTextureFromFile(messageFont.page) or nil
    end
    name = NAMES[resourceDirectory] or NAMES[floorDirectory] or ""
    local number = math.floor(tonumber(floorNumber) or 0)
    floorLine = "地下" .. tostring(number) .. "階"
    shown = 0
    Game.Setting.Result.setLastFloorName(name)
    Game.Setting.Result.setLastFloorNumber(number)
end

function update(dt)
    shown = shown + (tonumber(dt) or 0)
    return shown < (message ~= nil and MESSAGE_SECONDS or MIN_SECONDS)
end

function draw()
    Graphics.SpriteDraw.drawFill(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, 0, 0, 0, 1)
    local middle = SCREEN_HEIGHT / 2
    if page ~= nil then
        if name ~= "" then
            drawCentred(font, page, name, middle - font.lineHeight - 8, 0.7)
        end
        drawCentred(font, page, floorLine, middle + 8, 1)
    end
    if message ~= nil and messagePage ~= nil then
        local top = middle + 8 + (font ~= nil and font.lineHeight or 0) + 48
        for i, line in ipairs(message) do
            drawCentred(messageFont, messagePage, line, top + (i - 1) * messageFont.lineHeight, 1)
        end
    end
end
