-- The world map: the village of Wenn and the cave in the western hills. The scene calls
-- setScene(scene), initialize(bootMode), then update(dt) and getJumpScene() every frame once
-- its fade-in has run, and draw() from the render queue; `save()` (true when written) is the
-- scene's own.
--
-- Boot mode 1: the player has just come from the prologue, and the map greets them first.

local kKeyDecide = 5
local kKeyCancel = 6

local kSceneTitle, kSceneDungeon = 5, 7
local kDungeonPath = "Dungeon/T01/001.lua"
local kMapPath = "Menu\\WorldMap\\WorldMap.png"

-- Where each entry points on the map (the marker's centre).
local kVillage = {x = 120, y = 396}
local kCave = {x = 670, y = 430}

local keys = nil
local picture = nil
local menu = nil
local plate = nil       -- the name of the place the marker stands on
local message = nil     -- a message that the decide or cancel key closes
local jump = 0          -- what getJumpScene answers
local leaving = nil     -- the scene to go to once the fade out has run
local marker = kVillage
local clock = 0

local function deleteWindow(window)
    if window ~= nil then
        GeneralWindow.deleteWindow(window)
    end
    return nil
end

-- Messages open over the sky, below the place plate, which stays readable.
local function showMessage(text)
    message = deleteWindow(message)
    message = GeneralWindow.newDialogWindow("Default")
    GeneralWindow.setWindowMode(message, 0)
    GeneralWindow.setLocation(message, 120, 176)
    GeneralWindow.setWindowSize(message, 560, 128)
    GeneralWindow.setText(message, text)
end

local function leave(scene)
    leaving = scene
    Game.Fade.start(Game.Fade.Types.eFadeOut, 0.5)
end

local function choose(entry)
    if entry == "cave" then
        Game.Setting.Dungeon.setDungeonScriptPath(kDungeonPath)
        Game.Replay.setDungeonScript(kDungeonPath)
        leave(kSceneDungeon)
    elseif entry == "save" then
        if save() then
            showMessage("ここまでの旅を記録しました。")
        else
            showMessage("記録できませんでした。")
        end
    elseif entry == "title" then
        leave(kSceneTitle)
    end
end

local kEntries = {
    {"西の洞窟へ向かう", "cave", kCave, "西の洞窟"},
    {"旅を記録する", "save", kVillage, "ウェンの村"},
    {"タイトルへ戻る", "title", kVillage, "ウェンの村"},
}

function setScene(scene)
end

function initialize(bootMode)
    keys = InputSystem.getVirtualKey()
    picture = Graphics.createTextureFromFile(kMapPath)
    menu = GeneralWindow.newWindow("Default")
    GeneralWindow.setWindowMode(menu, 1)
    GeneralWindow.setLocation(menu, 250, 396)
    GeneralWindow.setWindowSize(menu, 300, 72 + 40 * #kEntries)
    for _, entry in ipairs(kEntries) do
        GeneralWindow.addListItemEx(menu, entry[1], choose, entry[2])
    end
    GeneralWindow.setSelectItemIndex(menu, 0)
    plate = GeneralWindow.newDialogWindow("Default")
    GeneralWindow.setWindowMode(plate, 0)
    GeneralWindow.setLocation(plate, 20, 20)
    GeneralWindow.setWindowSize(plate, 220, 128)
    -- The plate names the chosen place from the start, also while the greeting is up.
    GeneralWindow.setText(plate, kEntries[1][4])
    marker = kEntries[1][3]
    if bootMode == 1 then
        showMessage("夜明けとともに村を出た。\n西の洞窟は、荒れ野の向こうにある。")
    end
end

function update(dt)
    clock = clock + dt
    if leaving ~= nil then
        if Game.Fade.isFinished() then
            jump = leaving
            leaving = nil
        end
        return
    end
    if message ~= nil then
        if InputSystem.isPush(keys, kKeyDecide) or InputSystem.isPush(keys, kKeyCancel) then
            message = deleteWindow(message)
        end
        return
    end
    GeneralWindow.update(menu, dt)
    local entry = kEntries[GeneralWindow.getSelectedItemIndex(menu) + 1]
    if entry ~= nil then
        marker = entry[3]
        GeneralWindow.setText(plate, entry[4])
    end
end

function getJumpScene()
    local scene = jump
    jump = 0
    return scene
end

function draw()
    if picture ~= nil then
        Graphics.SpriteDraw.draw(picture, 0, 0, 800, 600, 0, 0, 800, 600, 2, 1, 1, 1, 1)
    end
    -- The marker pulses on the chosen place.
    local size = 10 + 3 * math.sin(clock * 4)
    Graphics.SpriteDraw.drawFill(marker.x - size, marker.y - size, marker.x + size, marker.y + size, 1, 0.9, 0.4, 0.8)
    GeneralWindow.draw(plate)
    GeneralWindow.draw(menu)
    if message ~= nil then
        GeneralWindow.draw(message)
    end
end
