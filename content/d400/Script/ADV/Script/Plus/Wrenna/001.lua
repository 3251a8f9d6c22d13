-- The prologue: ミオ leaves the village of Wenn for the cave in the western hills. Shown on
-- the first play; once seen (a global flag) the story goes straight on to the world map.

local kPrologueSeenFlag = 800
local kSceneWorldMap = 9
local kBootFromPrologue = 1

Game.Setting.ADV.setNextScene(kSceneWorldMap)
Game.Setting.WorldMap.setBootMode(kBootFromPrologue)

if not Game.Data.getGlobalFlag(kPrologueSeenFlag) then
    bg("Menu\\ADV\\Prologue.png")
    msg("", "荒れ野のはずれ、ウェンの村。\n冬の終わりの夜、炉の火だけが赤く揺れていた。")
    msg("長老", "ミオ、起きておるか。\n西の洞窟の灯りが、また消えたそうじゃ。")
    msg("ミオ", "……あの灯りが消えると、\n荒れ野に霧が戻ってくるんですよね。")
    msg("長老", "そうじゃ。灯りをともし直せるのは、\n灯守の血を引くおまえだけじゃ。")
    msg("ミオ", "わかりました。夜が明けたら出かけます。")
    msg("", "こうしてミオは、小さなランタンを手に\n西の洞窟へ向かうことになった。")
    Game.Data.setGlobalFlag(kPrologueSeenFlag, true)
end
