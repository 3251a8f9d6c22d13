-- コケダマ, a moss ball: it rolls towards the player it sees and bumps her, weakly.
Lua.require("Script.Lib.Actor.Enemy")

Actor.Enemy.install({
    name = "コケダマ",
    id = Actor.ActorIDs.MOSS01,
    level = 1,
    life = 8,
    attack = 2,
    defense = 1,
    exp = 4,
})
