-- 腹減り (122), on a shield or an amulet: its wearer grows hungry faster, the more the higher its
-- level.
Lua.require("Script.Lib.Sign.Utility")

function initialize(sign)
    Sign.Utility.define(sign, {
        symbol = "飢",
        name = "腹減り",
        about = "お腹が減りやすくなる。",
        applyFor = { Sign.Utility.SHIELD, Sign.Utility.AMULET },
        price = 100,
        unitPrice = 10,
        exp = { 20, 40, 80, 160 },
    })
end
