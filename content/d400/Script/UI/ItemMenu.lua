-- The item menu: the owner's inventory as a list of items with their icons, or, without an
-- owner, the items underfoot. Deciding an item opens a command window with what its type
-- allows (拾う for the item underfoot, 使う, 装備/外す, 置く, 投げる); a command closes the
-- menu, and so does the cancel key.
--
-- The list shows at most VISIBLE_ROWS items and scrolls with the cursor, with ▲ and ▼ at its
-- right edge while items lie above or below what it shows; the command window stands beside
-- the chosen row as far as the screen lets it. A new press of Up at the first item, or of Down
-- at the last, goes round to the other end; a held key stops at either end.

local kKeyUp, kKeyDown, kKeyCancel = 0, 2, 6
-- The system sound of a cursor step (Game.CommonData.getSystemSE), as a window plays it.
local kSoundCursor = 2
-- Putting an item down: no demo item has a put script of its own.
local PUT_SCRIPT = "Script/Item/Put.lua"
local kPriorityNone = 0

-- Item types (Item.getItemType) and what they allow.
local kShield, kWeapon, kAmulet = 1, 2, 6
local kCake, kDrug = 8, 10

-- The screen is 800 x 600; the windows keep to its part between the status line and the
-- version line at the bottom.
local LIST_X, LIST_Y, LIST_WIDTH = 40, 60, 420
local SCREEN_BOTTOM = 580
local COMMAND_X, COMMAND_WIDTH = 470, 200
-- A list window's rows start 36 pixels below its top (76 with the title) and are 40 high; as
-- much room is left under the last row, and a little more for the ▼ of a list that scrolls.
local ROW_HEIGHT = 40
local LIST_PADDING = 112
local MARK_ROOM = 8
local COMMAND_PADDING = 72
-- As many rows as fit above the screen's bottom with the title and the ▼: ten.
local VISIBLE_ROWS = math.floor((SCREEN_BOTTOM - LIST_Y - LIST_PADDING - MARK_ROOM) / ROW_HEIGHT)
-- A text window draws its text 27 pixels right of and 36 below its corner.
local TEXT_X, TEXT_Y = 27, 36

local owner = nil
local items = {}
local listWindow = nil
local commandWindow = nil
local moreAbove = nil   -- the ▲ beside the title while items lie above the shown rows
local moreBelow = nil   -- the ▼ under the last row while items lie below them
local first = 0         -- the index of the first item shown (0-based)
local cursor = 0        -- the index of the chosen item (0-based)
local open = true
local keys = nil
-- The arrow keys pushed in the frame before: a repeat that follows its push is the first step of
-- a new press (the engine reports a press's first frame as a push and the frame after it as its
-- first repeat); later repeats are a held key's.
local pushedBefore = {}
-- The time that passed in frames in which the list window was not updated; its highlight's pulse
-- gets it at the next update.
local windowTime = 0

local function isEquipment(item)
    local kind = Item.getItemType(item)
    return kind == kShield or kind == kWeapon or kind == kAmulet
end

local function isUsable(item)
    local kind = Item.getItemType(item)
    return kind == kCake or kind == kDrug
end

local function isEquipped(item)
    if Lua.isNull(owner) then
        return false
    end
    return Actor.Item.getEquippedWeaponItem(owner) == item or Actor.Item.getEquippedShieldItem(owner) == item or
               Actor.Item.getEquippedAmuletItem(owner) == item
end

local function closeCommands()
    if commandWindow ~= nil then
        GeneralWindow.deleteWindow(commandWindow)
        commandWindow = nil
    end
end

-- One command of the command window: carries it out, which uses the player's turn as any other
-- deed of hers does, and closes the menu.
local function runCommand(command, index)
    local item = command.item
    -- Who acts: the owner, or for the item underfoot the player.
    local player = owner
    if Lua.isNull(player) then
        player = Dungeon.getPlayer()
    end
    if command.name == "take" then
        -- Goods of a shop are picked up here as anything else; they are paid for on the way out.
        if player ~= nil then
            Actor.Action.doTakeItem(player, item)
        end
    elseif command.name == "use" then
        Item.Action.doActionScript(item, "Script/Item/Use.lua")
    elseif command.name == "equip" then
        -- The third argument runs the item's attach script, which dresses her in it.
        Actor.Item.attachItem(owner, item, true)
    elseif command.name == "unequip" then
        -- The third argument takes the held picture away with the item.
        Actor.Item.detachEquippedItem(owner, item, true)
    elseif command.name == "put" then
        -- Down where she stands (or beside it when that cell is taken), by the shared put
        -- script, which also takes a worn item off first.
        local x, y = Actor.getCellPoint(owner)
        if x ~= nil and x >= 0 then
            Actor.Action.doPutItem(owner, item, x, y, PUT_SCRIPT)
        end
    elseif command.name == "throw" then
        -- An item made for throwing flies by its own throw script; anything else is thrown by
        -- the menu's throw script.
        if player ~= nil and Item.getItemThrowScriptFileName(item) ~= "" then
            Actor.Action.doThrowItem(player, item)
        else
            Item.Action.doActionScript(item, "Script/Item/Throw.lua")
        end
    end
    if player ~= nil then
        Actor.endPlayerTurn(player)
    end
    open = false
end

local function openCommands(item, index)
    closeCommands()
    commandWindow = GeneralWindow.newDialogWindow("Default")
    if commandWindow == nil then
        return
    end
    local commands = {}
    if Lua.isNull(owner) then
        commands[#commands + 1] = {name = "take", text = "拾う"}
    end
    if isUsable(item) then
        commands[#commands + 1] = {name = "use", text = "使う"}
    end
    if not Lua.isNull(owner) and isEquipment(item) then
        if isEquipped(item) then
            commands[#commands + 1] = {name = "unequip", text = "外す"}
        else
            commands[#commands + 1] = {name = "equip", text = "装備"}
        end
    end
    if not Lua.isNull(owner) then
        commands[#commands + 1] = {name = "put", text = "置く"}
    end
    commands[#commands + 1] = {name = "throw", text = "投げる"}
    -- Its first command level with the chosen row, raised by whole rows as far as it must be
    -- to end above the screen's bottom, so that its commands stay level with the list's rows.
    local height = COMMAND_PADDING + ROW_HEIGHT * #commands
    local y = LIST_Y + LIST_PADDING - 2 * TEXT_Y + ROW_HEIGHT * index
    local over = y + height - SCREEN_BOTTOM
    if over > 0 then
        y = y - ROW_HEIGHT * math.ceil(over / ROW_HEIGHT)
    end
    GeneralWindow.setWindowMode(commandWindow, 1)
    GeneralWindow.setLocation(commandWindow, COMMAND_X, y)
    GeneralWindow.setWindowSize(commandWindow, COMMAND_WIDTH, height)
    for _, command in ipairs(commands) do
        command.item = item
        GeneralWindow.addListItemEx(commandWindow, command.text, runCommand, command)
    end
    GeneralWindow.setSelectItemIndex(commandWindow, 0)
end

local function chooseItem(item, index)
    openCommands(item, index)
end

-- The items the menu lists: the owner's inventory in order, or what lies on the player's cell
-- (a cell holds at most one item).
local function listedItems()
    local listed = {}
    if not Lua.isNull(owner) then
        for i = 0, Actor.Item.getItemCount(owner) - 1 do
            local item = Actor.Item.getItem(owner, i)
            if item ~= nil then
                listed[#listed + 1] = item
            end
        end
        return listed
    end
    local player = Dungeon.getPlayer()
    if player == nil then
        return listed
    end
    local x, y = Actor.getCellPoint(player)
    if x ~= nil and x >= 0 then
        local item = Dungeon.checkItemInCell(x, y)
        if item ~= nil then
            listed[#listed + 1] = item
        end
    end
    return listed
end

-- The rows from the item `first` on, with the window's cursor on the chosen item.
local function showRows()
    GeneralWindow.clearListItem(listWindow)
    for i = first + 1, math.min(#items, first + VISIBLE_ROWS) do
        local item = items[i]
        local mark = isEquipped(item) and "<#Equipped:HICON>" or ""
        GeneralWindow.addListItemEx(listWindow, mark .. Item.getDisplayName(item, true), chooseItem, item)
    end
    if #items == 0 then
        GeneralWindow.addListItem(listWindow, not Lua.isNull(owner) and "何も持っていない" or "足元には何もない")
    end
    GeneralWindow.setSelectItemIndex(listWindow, cursor - first)
end

-- A frameless window showing one mark with its letter's pen at (x, y).
local function newMark(text, x, y)
    local mark = GeneralWindow.newWindow("Default")
    if mark ~= nil then
        GeneralWindow.setFrameVisibility(mark, false)
        GeneralWindow.setWindowMode(mark, 0)
        GeneralWindow.setLocation(mark, x - TEXT_X, y - TEXT_Y)
        GeneralWindow.setText(mark, text)
    end
    return mark
end

-- Chooses the item `index` and scrolls the rows so that it stays among them.
local function moveCursor(index)
    cursor = index
    local shownFirst = first
    if cursor < first then
        first = cursor
    elseif cursor >= first + VISIBLE_ROWS then
        first = cursor - VISIBLE_ROWS + 1
    end
    if first ~= shownFirst then
        showRows()
    else
        GeneralWindow.setSelectItemIndex(listWindow, cursor - first)
    end
end

-- The list's frame. The list keeps its cursor over all the items itself: a step of an arrow key
-- moves it by one item and then shows the rows around it. At the first item Up, and at the last
-- Down, goes round to the other end when the key is newly pressed; a held key stops there. The
-- window is updated (its highlight, the decide key) only in frames without a step, since it would
-- move a cursor of its own among the rows it shows.
local function updateList(dt)
    local step, key = 0, nil
    if InputSystem.isRepeat(keys, kKeyUp) then
        step, key = -1, kKeyUp
    elseif InputSystem.isRepeat(keys, kKeyDown) then
        step, key = 1, kKeyDown
    end
    if step == 0 or #items < 2 then
        GeneralWindow.update(listWindow, windowTime + dt)
        windowTime = 0
        return
    end
    windowTime = windowTime + dt
    local target = cursor + step
    if target < 0 or target >= #items then
        if not pushedBefore[key] then
            return
        end
        target = target % #items
    end
    moveCursor(target)
    Audio.playNew(Game.CommonData.getSystemSE(kSoundCursor))
end

-- owner: the actor whose items are shown, a null handle for the items underfoot; extra: unused.
function setup(menuOwner, extra)
    owner = menuOwner
    keys = InputSystem.getVirtualKey()
    listWindow = GeneralWindow.newWindow("Default")
    if listWindow == nil then
        open = false
        return
    end
    GeneralWindow.setWindowMode(listWindow, 1)
    GeneralWindow.setShowTitle(listWindow, true)
    GeneralWindow.setTitle(listWindow, not Lua.isNull(owner) and "持ち物" or "足元")
    GeneralWindow.setLocation(listWindow, LIST_X, LIST_Y)
    items = listedItems()
    first = 0
    cursor = 0
    showRows()
    local rows = math.min(math.max(#items, 1), VISIBLE_ROWS)
    local height = LIST_PADDING + ROW_HEIGHT * rows
    if #items > VISIBLE_ROWS then
        -- Both marks at the list's right edge: ▲ on the title's line, ▼ between the last row
        -- and the rim.
        local x = LIST_X + LIST_WIDTH - TEXT_X - 32
        height = height + MARK_ROOM
        moreAbove = newMark("▲", x, LIST_Y + 19)
        moreBelow = newMark("▼", x, LIST_Y + LIST_PADDING - TEXT_Y + ROW_HEIGHT * rows - 9)
    end
    GeneralWindow.setWindowSize(listWindow, LIST_WIDTH, height)
end

local function updateMenu(dt)
    if keys ~= nil and InputSystem.isPush(keys, kKeyCancel) then
        if commandWindow ~= nil then
            closeCommands()
            return
        end
        open = false
        return
    end
    if commandWindow ~= nil then
        GeneralWindow.update(commandWindow, dt)
    elseif listWindow ~= nil then
        updateList(dt)
    end
end

function update(dt)
    if not open then
        return false
    end
    -- The windows read a missing frame time as 0; the list adds it up itself.
    updateMenu(dt or 0)
    if keys ~= nil then
        pushedBefore[kKeyUp] = InputSystem.isPush(keys, kKeyUp)
        pushedBefore[kKeyDown] = InputSystem.isPush(keys, kKeyDown)
    end
    return open
end

function draw()
    if listWindow ~= nil then
        GeneralWindow.draw(listWindow)
        if moreAbove ~= nil and first > 0 then
            GeneralWindow.draw(moreAbove)
        end
        if moreBelow ~= nil and first + VISIBLE_ROWS < #items then
            GeneralWindow.draw(moreBelow)
        end
    end
    if commandWindow ~= nil then
        GeneralWindow.draw(commandWindow)
    end
end
