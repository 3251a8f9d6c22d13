-- The chronicle (灯守の記録): a short illustrated story of the lantern keepers, page by page.
-- Each page fades in; the decide key fades it out and turns to the next, the cancel key (or the
-- last page) goes back to the extra menu. The title movie shows through while a page fades.
-- The scene calls initialize(scene) at its first update, update(dt) every frame and draw()
-- from the render queue.

local kKeyDecide, kKeyCancel = 5, 6
local kSceneReport = 11
local kMainFont, kSmallFont = 0, 1
local kFadeOut, kFadeIn = 0, 1
local kFadeSeconds = 0.5

local pages = {
    {title = "一　灯守", text = "荒れ野の西、灰の坑道の奥には\n古い灯りがひとつ、ともされている。\nその火を守る者を、人は灯守と呼んだ。"},
    {title = "二　霧", text = "灯りが消えると、荒れ野に霧が戻る。\n霧は道を隠し、村と村とを遠ざける。"},
    {title = "三　ランタン", text = "灯守は代々、小さなランタンを受け継ぐ。\n坑道の火は、そのランタンからしか\nともし直すことができない。"},
}

local keys = nil
local page = 1
local state = "in"      -- "in" while a page fades in, "show", "out" while it fades out
local leaving = false
local time = 0

function initialize(scene)
    keys = InputSystem.getVirtualKey()
    PlayMovie("Movie/title.ogv", true)
    FadeStart(kFadeIn, kFadeSeconds)
end

function update(dt)
    time = time + dt
    if state == "in" then
        if IsFadeFinished() then
            state = "show"
        end
    elseif state == "show" then
        if InputSystem.isPush(keys, kKeyDecide) or InputSystem.isPush(keys, kKeyCancel) then
            leaving = InputSystem.isPush(keys, kKeyCancel) or page == #pages
            FadeStart(kFadeOut, kFadeSeconds)
            state = "out"
        end
    elseif state == "out" and IsFadeFinished() then
        if leaving then
            JumpScene(kSceneReport)
            state = "gone"
        else
            page = page + 1
            FadeStart(kFadeIn, kFadeSeconds)
            state = "in"
        end
    end
end

-- The picture above each page: a night sky, the hills of the moor and the lantern's glow.
local function drawPicture()
    Graphics.SpriteDraw.drawFill(0, 0, 800, 120, 0.05, 0.06, 0.16, 1)
    Graphics.SpriteDraw.drawFill(0, 120, 800, 240, 0.09, 0.10, 0.22, 1)
    Graphics.SpriteDraw.drawFill(0, 240, 800, 300, 0.16, 0.15, 0.20, 1)
    Graphics.SpriteDraw.drawFill(0, 260, 260, 300, 0.10, 0.12, 0.10, 1)
    Graphics.SpriteDraw.drawFill(220, 250, 560, 300, 0.12, 0.14, 0.11, 1)
    Graphics.SpriteDraw.drawFill(520, 268, 800, 300, 0.09, 0.11, 0.09, 1)
    local glow = 0.55 + 0.1 * math.sin(time * 3)
    Graphics.SpriteDraw.drawFill(380, 200, 420, 250, 1.0, 0.75, 0.3, glow * 0.35)
    Graphics.SpriteDraw.drawFill(392, 214, 408, 238, 1.0, 0.85, 0.45, glow)
end

function draw()
    drawPicture()
    Graphics.SpriteDraw.drawFill(0, 300, 800, 600, 0.04, 0.04, 0.06, 1)
    local current = pages[page]
    RenderText(kMainFont, current.title, 80, 330, 1)
    RenderText(kMainFont, current.text, 80, 390, 1)
    RenderText(kSmallFont, page .. " / " .. #pages .. "　決定：つぎへ　キャンセル：もどる", 80, 560, 1)
end
