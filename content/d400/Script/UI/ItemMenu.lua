-- The item menu: the owner's inventory as a list of items with their icons, or, without an
-- owner, the items underfoot. Deciding an item opens a command window with what its type
-- allows (拾う for the item underfoot, 使う, 装備/外す, 置く, 投げる); a command closes the
-- menu, and so does the cancel key.

local kKeyCancel = 6
-- Putting an item down: no demo item has a put script of its own.
local PUT_SCRIPT = "Script/Item/Put.lua"
local kPriorityNone = 0

-- Item types (Item.getItemType) and what they allow.
local kShield, kWeapon, kAmulet = 1, 2, 6
local kCake, kDrug = 8, 10

local owner = nil
local items = {}
local listWindow = nil
local commandWindow = nil
local open = true
local keys = nil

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
    GeneralWindow.setWindowMode(commandWindow, 1)
    GeneralWindow.setLocation(commandWindow, 470, 100 + 40 * index)
    GeneralWindow.setWindowSize(commandWindow, 200, 72 + 40 * #commands)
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

local function fillList()
    GeneralWindow.clearListItem(listWindow)
    items = listedItems()
    for _, item in ipairs(items) do
        local mark = isEquipped(item) and "<#Equipped:HICON>" or ""
        GeneralWindow.addListItemEx(listWindow, mark .. Item.getDisplayName(item, true), chooseItem, item)
    end
    if #items == 0 then
        GeneralWindow.addListItem(listWindow, not Lua.isNull(owner) and "何も持っていない" or "足元には何もない")
    end
    GeneralWindow.setSelectItemIndex(listWindow, 0)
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
    GeneralWindow.setLocation(listWindow, 40, 60)
    fillList()
    GeneralWindow.setWindowSize(listWindow, 420, 112 + 40 * math.max(#items, 1))
end

function update(dt)
    if not open then
        return false
    end
    if keys ~= nil and InputSystem.isPush(keys, kKeyCancel) then
        if commandWindow ~= nil then
            closeCommands()
            return true
        end
        open = false
        return false
    end
    if commandWindow ~= nil then
        GeneralWindow.update(commandWindow, dt)
    elseif listWindow ~= nil then
        GeneralWindow.update(listWindow, dt)
    end
    return open
end

function draw()
    if listWindow ~= nil then
        GeneralWindow.draw(listWindow)
    end
    if commandWindow ~= nil then
        GeneralWindow.draw(commandWindow)
    end
end
