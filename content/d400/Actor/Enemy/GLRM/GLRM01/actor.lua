-- グレム, the small stone guardian that a guardian armour calls to its wearer's side when the
-- wearer is struck; on the last floor it roams too, and goes for the player it sees.
Lua.require("Script.Lib.Actor.Enemy")

Actor.Enemy.install({
    name = "グレム",
    id = Actor.ActorIDs.GLRM01,
    level = 1,
    life = 12,
    attack = 3,
    defense = 3,
    exp = 6,
})
