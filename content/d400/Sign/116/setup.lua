-- 腹持ち (116), on a shield or an amulet: its wearer grows hungry more slowly, the more the higher
-- its level.
Lua.require("Script.Lib.Sign.Utility")

function initialize(sign)
    Sign.Utility.define(sign, {
        symbol = "腹",
        name = "腹持ち",
        about = "お腹が減りにくくなる。",
        applyFor = { Sign.Utility.SHIELD, Sign.Utility.AMULET },
        price = 250,
        unitPrice = 50,
        exp = { 20, 40, 80, 160 },
    })
end
