-- The title menu. The scene calls initialize(canContinue) once, update(dt) every frame (its
-- result is the command the scene carries out), setResult(result) after a command (0 done,
-- 1 failed) and draw() from the render queue.
--
-- はじめから starts a new game; つづきから (only with a save) loads slot 0 again and, when that
-- worked, starts the saved game; おまけ opens the extra menu; データ消去 asks first and then
-- erases everything; 終了 closes the game.
--
-- A save that the scene could not read is not offered: the player is told so, and under which
-- names its files are kept (Game.Save.takeRefusedSave), before the menu takes a key. The loading
-- screen (Script/Dungeon/Loading.lua) tells a refused suspend point in the same words.

local kKeyDecide = 5
local kKeyCancel = 6

-- The scene's commands.
local kNone, kNewGame, kLoad, kStart, kQuit, kExtra, kErase = 0, 1, 2, 5, 6, 7, 8

local kSheetPath = "Menu\\Title\\Title.png"

-- The dark panel of the title picture that the menu stands in.
local PANEL_TOP, PANEL_BOTTOM = 292, 578
-- A list window's rows start 36 pixels below its top; 36 more under the last row leave as much
-- room between the rim and the last entry's letters as above the first's.
local LIST_PADDING = 72
local ROW_HEIGHT = 40

local keys = nil
local sheet = nil
local nameWindow = nil
local menu = nil
local dialog = nil      -- the erase confirmation
local message = nil     -- a message that the decide or cancel key closes
local command = kNone   -- returned by the next update
local waiting = nil     -- "continue" while the scene loads the save
local canContinue = false

local function deleteWindow(window)
    if window ~= nil then
        GeneralWindow.deleteWindow(window)
    end
    return nil
end

local function newList(x, y, width, height)
    local window = GeneralWindow.newWindow("Default")
    GeneralWindow.setWindowMode(window, 1)
    GeneralWindow.setLocation(window, x, y)
    GeneralWindow.setWindowSize(window, width, height)
    return window
end

local function showMessage(text)
    message = deleteWindow(message)
    message = GeneralWindow.newDialogWindow("Default")
    GeneralWindow.setWindowMode(message, 0)
    GeneralWindow.setLocation(message, 160, 400)
    GeneralWindow.setWindowSize(message, 480, 128)
    GeneralWindow.setText(message, text)
end

-- Tells that the save could not be read, and the names its files are kept under when a load
-- refused them (a save that is merely missing has none).
local function showUnreadSave(keptAs)
    if keptAs == nil or #keptAs == 0 then
        showMessage("セーブデータを読み込めませんでした。")
        return
    end
    showMessage("セーブデータを読み込めませんでした。\n元のファイルは次の名前で残します。\n" ..
        table.concat(keptAs, ", "))
    -- Three lines, clear of the row the cursor highlights (つづきから, the second, where an older
    -- save was read instead); two names side by side need a wider box.
    local width = #keptAs > 1 and 600 or 480
    GeneralWindow.setLocation(message, 400 - width / 2, canContinue and 424 or 404)
    GeneralWindow.setWindowSize(message, width, 168)
end

local buildMenu

local function closeDialog()
    dialog = deleteWindow(dialog)
end

local function chooseErase(answer)
    closeDialog()
    if answer == "yes" then
        command = kErase
    end
end

local function askErase()
    closeDialog()
    dialog = GeneralWindow.newDialogWindow("Default")
    GeneralWindow.setWindowMode(dialog, 1)
    GeneralWindow.setShowTitle(dialog, true)
    GeneralWindow.setTitle(dialog, "すべてのデータを消去しますか？")
    -- Wide enough for the question in the dialog's larger letters, with as much room after it
    -- as before it.
    GeneralWindow.setLocation(dialog, 176, 360)
    GeneralWindow.setWindowSize(dialog, 448, 192)
    GeneralWindow.addListItemEx(dialog, "いいえ", chooseErase, "no")
    GeneralWindow.addListItemEx(dialog, "はい", chooseErase, "yes")
    GeneralWindow.setSelectItemIndex(dialog, 0)
end

local function choose(entry)
    if entry == "new" then
        command = kNewGame
    elseif entry == "continue" then
        waiting = "continue"
        command = kLoad
    elseif entry == "extra" then
        command = kExtra
    elseif entry == "erase" then
        askErase()
    elseif entry == "quit" then
        command = kQuit
    end
end

buildMenu = function()
    menu = deleteWindow(menu)
    local entries = {{"はじめから", "new"}}
    if canContinue then
        entries[#entries + 1] = {"つづきから", "continue"}
    end
    entries[#entries + 1] = {"おまけ", "extra"}
    entries[#entries + 1] = {"データ消去", "erase"}
    entries[#entries + 1] = {"終了", "quit"}
    -- Centred in the panel, whether つづきから is offered or not.
    local height = LIST_PADDING + ROW_HEIGHT * #entries
    menu = newList(276, PANEL_TOP + math.floor((PANEL_BOTTOM - PANEL_TOP - height) / 2), 248, height)
    for _, entry in ipairs(entries) do
        GeneralWindow.addListItemEx(menu, entry[1], choose, entry[2])
    end
    -- With a saved game the likely wish is to go on with it.
    GeneralWindow.setSelectItemIndex(menu, canContinue and 1 or 0)
end

function initialize(continue)
    canContinue = continue
    keys = InputSystem.getVirtualKey()
    sheet = Graphics.createTextureFromFile(kSheetPath)
    nameWindow = GeneralWindow.newWindow("Default")
    GeneralWindow.setFrameVisibility(nameWindow, false)
    GeneralWindow.setWindowMode(nameWindow, 0)
    -- The name's letters (36 pixels into the window, about ten more below the pen) sit in the
    -- middle of the plate drawn from 215 to 265.
    GeneralWindow.setLocation(nameWindow, 262, 184)
    GeneralWindow.setWindowSize(nameWindow, 300, 128)
    GeneralWindow.setText(nameWindow, "フェンムーアの灯り")
    buildMenu()
    -- A save refused as the title opened.
    local keptAs = Game.Save.takeRefusedSave()
    if keptAs ~= nil then
        showUnreadSave(keptAs)
    end
end

function update(dt)
    if message ~= nil then
        if InputSystem.isPush(keys, kKeyDecide) or InputSystem.isPush(keys, kKeyCancel) then
            message = deleteWindow(message)
        end
    elseif dialog ~= nil then
        if InputSystem.isPush(keys, kKeyCancel) then
            closeDialog()
        else
            GeneralWindow.update(dialog, dt)
        end
    elseif menu ~= nil and waiting == nil then
        GeneralWindow.update(menu, dt)
    end
    local result = command
    command = kNone
    return result
end

function setResult(result)
    if waiting == "continue" then
        waiting = nil
        if result == 0 then
            command = kStart
        else
            canContinue = false
            buildMenu()
            showUnreadSave(Game.Save.takeRefusedSave())
        end
    end
end

function draw()
    if sheet ~= nil then
        Graphics.SpriteDraw.draw(sheet, 0, 0, 800, 600, 0, 0, 800, 600, 2, 1, 1, 1, 1)
    end
    GeneralWindow.draw(nameWindow)
    GeneralWindow.draw(menu)
    if dialog ~= nil then
        GeneralWindow.draw(dialog)
    end
    if message ~= nil then
        GeneralWindow.draw(message)
    end
end
