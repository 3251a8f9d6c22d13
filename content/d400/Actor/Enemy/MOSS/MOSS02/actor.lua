-- オオコケダマ, the moss ball grown to its second level (the level change by replacement turns a
-- コケダマ into it): it closes in and strikes as the small one does, harder.
Lua.require("Script.Lib.Actor.Enemy")

Actor.Enemy.install({
    name = "オオコケダマ",
    id = Actor.ActorIDs.MOSS02,
    level = 2,
    life = 14,
    attack = 3,
    defense = 1,
    exp = 9,
})
