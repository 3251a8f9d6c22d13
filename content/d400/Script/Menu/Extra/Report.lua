-- The extra menu (おまけ): the demo dungeon's best runs, the chronicle and the way back to the
-- title. The scene calls initialize(scene) once, update(dt) every frame, draw() from the render
-- queue and comeBack() when the result screen it called has returned.
--
-- Choosing a run shows it again in the result screen as a stored record: SetResultInfo hands
-- the ranking entry over, SetCapture keeps this screen as the backdrop of a given-up or failed
-- run, CallScene(10) opens the result screen on top of this one. The list fades out first, so
-- that the backdrop kept is the bare screen: the record's details have no frame, and rows
-- behind them would run through theirs.

local kDungeon = "Dungeon/T01/001.lua"
local kKeyUp, kKeyDown, kKeyDecide, kKeyCancel = 0, 2, 5, 6
local kSceneTitle, kSceneResult, kSceneChronicle = 5, 10, 12
local kMainFont, kSmallFont = 0, 1

local kTop = 150        -- the first row's y
local kRowHeight = 40
local kLeft = 120

local keys = nil
local entries = {}      -- {text, score, outcome, index} for runs; {text, action} for the others
local cursor = 1
local fade = 0          -- the screen's own fade, 0 (bare) to 1 (shown)
local kFadeInSpeed = 4  -- per second
local kFadeOutSpeed = 8
local shown = nil       -- the run being handed to the result screen while the list fades out
local bareDrawn = false -- the faded-out screen has been drawn: the capture would keep it

local function outcomeOf(run)
    if run.cleared then
        return "クリア"
    elseif run.returned then
        return "帰還"
    elseif run.retired then
        return "断念"
    end
    return "力尽きた"
end

local function readRanking()
    entries = {}
    local list = Game.Ranking.getScoreAttackRankingList(kDungeon)
    for index, run in ipairs(list) do
        if run.valid then
            -- A stored name keeps its colour markup; the list shows the bare name.
            local name = string.gsub(run.name, "<[^>]+>", "")
            table.insert(entries, {text = name, score = run.score, outcome = outcomeOf(run), index = index - 1})
        end
    end
    table.insert(entries, {text = "灯守の記録をひらく", action = "chronicle"})
    table.insert(entries, {text = "タイトルへもどる", action = "title"})
    if cursor > #entries then
        cursor = #entries
    end
end

function initialize(scene)
    keys = InputSystem.getVirtualKey()
    cursor = 1
    readRanking()
end

-- Back from a stored record. The keys are left as they are: the press that closed the record
-- is still held for a few frames and reads as held here, not as a new push (clearing the keys
-- would make it one, and it would act on the list at once).
function comeBack()
    shown = nil
    bareDrawn = false
    fade = 0
    readRanking()
end

local function decide(entry)
    if entry.action == "chronicle" then
        JumpScene(kSceneChronicle)
    elseif entry.action == "title" then
        JumpScene(kSceneTitle)
    else
        shown = entry
        bareDrawn = false
    end
end

-- The list has faded out and the bare screen is on the render target: keep it and show the run.
local function showRun()
    if not bareDrawn then
        return
    end
    SetResultInfo(kDungeon, shown.index)
    SetCapture()
    CallScene(kSceneResult)
    shown = nil
end

function update(dt)
    if shown ~= nil then
        fade = math.max(0, fade - dt * kFadeOutSpeed)
        showRun()
        return
    end
    fade = math.min(1, fade + dt * kFadeInSpeed)
    if InputSystem.isRepeat(keys, kKeyUp) then
        cursor = cursor > 1 and cursor - 1 or #entries
    elseif InputSystem.isRepeat(keys, kKeyDown) then
        cursor = cursor < #entries and cursor + 1 or 1
    elseif InputSystem.isPush(keys, kKeyDecide) then
        decide(entries[cursor])
    elseif InputSystem.isPush(keys, kKeyCancel) then
        JumpScene(kSceneTitle)
    end
end

-- Marked-up text starts in opaque white whatever the sprite's colour: the fade goes into the
-- text's own colour, so that the texts fade with the boxes.
local function drawText(font, text, x, y)
    RenderText(font, string.format("<#1,1,1,%.3f:COLOR>%s</COLOR>", fade, text), x, y, fade)
end

function draw()
    Graphics.SpriteDraw.drawFill(0, 0, 800, 600, 0.06, 0.09, 0.12, 1)
    if shown ~= nil and fade == 0 then
        bareDrawn = true
    end
    Graphics.SpriteDraw.drawFill(80, 60, 720, 62, 0.8, 0.7, 0.4, fade)
    drawText(kMainFont, "おまけ　－　灰の坑道の記録", kLeft, 24)
    drawText(kSmallFont, "名前", kLeft, 110)
    drawText(kSmallFont, "結果", 400, 110)
    drawText(kSmallFont, "スコア", 560, 110)
    local runs = 0
    for row, entry in ipairs(entries) do
        local y = kTop + (row - 1) * kRowHeight
        if row == cursor then
            -- The main font draws its letters 12 pixels below the pen, so the bar reaches from 4
            -- pixels below the row's y to the next row's, with the letters in its middle.
            Graphics.SpriteDraw.drawFill(kLeft - 16, y + 4, 720, y + kRowHeight, 0.9, 0.8, 0.5, 0.25 * fade)
        end
        if entry.action == nil then
            runs = runs + 1
            drawText(kMainFont, entry.text, kLeft, y)
            drawText(kMainFont, entry.outcome, 400, y)
            drawText(kMainFont, tostring(entry.score), 560, y)
        else
            drawText(kMainFont, entry.text, kLeft, y)
        end
    end
    if runs == 0 then
        drawText(kSmallFont, "まだ記録がありません", kLeft, 500)
    end
    drawText(kSmallFont, "決定：記録を見る　　キャンセル：タイトルへ", kLeft, 560)
end
