-- The story system: the message window with its name plate, the backdrop, the typewriter and
-- the key-wait marker. The layer calls setup(first, second) once, update(dt) every frame and
-- draw() from the render queue, and talks with this script through `current_scene`.
--
-- A scenario runs as a coroutine of this state and tells its story with:
--   bg(path)          shows a picture behind the story ("" for none)
--   msg(name, text)   shows the text (with the speaker's name, "" for none), waits for the
--                     player, then returns
-- update(dt) answers 1 once to start the scenario, 3 while a shown message waits for the
-- player, 0 once the scenario has finished (it no longer waits in msg), and 2 while the text
-- is still being typed. Holding the skip key (4) shows each text whole at once.

local kKeySkip = 4
local kKeyDecide = 5
local kCharactersPerSecond = 40
local kKeyWaitSeconds = 0.15

local kStatusStarting, kStatusMessage, kStatusRunning = 0, 1, 2

current_scene = {
    keywait = -1,
    auto_proceed = false,
    wnd = nil,
    status = kStatusStarting,
    nextScriptPath = "",
}

local keys = nil
local plate = nil
local backdrop = nil
local started = false
local text = ""
local characters = {}
local shown = 0
local typed = false
local clock = 0

-- The text split into its characters (UTF-8 sequences), so the typewriter never cuts one.
local function splitCharacters(value)
    local list = {}
    for character in string.gmatch(value, "[%z\1-\127\194-\244][\128-\191]*") do
        list[#list + 1] = character
    end
    return list
end

local function showTyped()
    local count = math.min(#characters, math.floor(shown))
    GeneralWindow.setText(current_scene.wnd, table.concat(characters, "", 1, count))
end

-- The whole text at once; a short wait keeps a held decide key from reading on at once,
-- except while the skip key is held.
local function finishTyping(skipping)
    shown = #characters
    showTyped()
    if not typed then
        typed = true
        if not skipping then
            current_scene.keywait = kKeyWaitSeconds
        end
    end
end

function bg(path)
    if path == nil or path == "" then
        backdrop = nil
    else
        backdrop = Graphics.createTextureFromFile(path)
    end
end

function msg(name, value)
    text = value or ""
    characters = splitCharacters(text)
    shown = 0
    typed = false
    if name ~= nil and name ~= "" then
        GeneralWindow.setText(plate, name)
        GeneralWindow.setFrameVisibility(plate, true)
        GeneralWindow.setTextVisibility(plate, true)
    else
        GeneralWindow.setFrameVisibility(plate, false)
        GeneralWindow.setTextVisibility(plate, false)
    end
    showTyped()
    current_scene.status = kStatusMessage
    coroutine.yield()
end

-- The story goes on (the decide key, skip mode or auto_proceed): a half-typed text is shown
-- whole first.
function current_scene.skip_effect(scene)
    shown = #characters
    showTyped()
end

function setup(first, second)
    keys = InputSystem.getVirtualKey()
    local window = GeneralWindow.newDialogWindow("Default")
    GeneralWindow.setWindowMode(window, 0)
    GeneralWindow.setLocation(window, 40, 440)
    GeneralWindow.setWindowSize(window, 720, 150)
    current_scene.wnd = window
    plate = GeneralWindow.newWindow("Default")
    GeneralWindow.setWindowMode(plate, 0)
    -- The plate stands on the message window's upper edge.
    GeneralWindow.setLocation(plate, 52, 320)
    GeneralWindow.setWindowSize(plate, 200, 128)
    GeneralWindow.setFrameVisibility(plate, false)
    GeneralWindow.setTextVisibility(plate, false)
end

function update(dt)
    clock = clock + dt
    if not started then
        started = true
        return 1
    end
    if current_scene.status == kStatusRunning then
        -- The scenario was let go on and did not stop at another message: it has finished.
        return 0
    end
    if current_scene.status ~= kStatusMessage then
        return 2
    end
    if not typed then
        local skipping = InputSystem.isPress(keys, kKeySkip)
        shown = shown + dt * kCharactersPerSecond
        if skipping or shown >= #characters or InputSystem.isPush(keys, kKeyDecide) then
            finishTyping(skipping)
        else
            showTyped()
        end
        return 2
    end
    return 3
end

function draw()
    if backdrop ~= nil then
        Graphics.SpriteDraw.draw(backdrop, 0, 0, 800, 600, 0, 0, 800, 600, 2, 1, 1, 1, 1)
    end
    if current_scene.wnd ~= nil then
        GeneralWindow.draw(current_scene.wnd)
    end
    GeneralWindow.draw(plate)
    -- The key-wait marker blinks in the message window's corner.
    if typed and current_scene.status == kStatusMessage and math.floor(clock * 2) % 2 == 0 then
        Graphics.SpriteDraw.drawFill(728, 558, 740, 570, 1, 0.9, 0.6, 1)
    end
end
