-- ロロップ, a soft creature that stares until it sees the player, then waddles after her.
Lua.require("Script.Lib.Actor.Enemy")

Actor.Enemy.install({
    name = "ロロップ",
    id = Actor.ActorIDs.LOLP01,
    level = 1,
    life = 10,
    attack = 2,
    defense = 1,
    exp = 4,
})
