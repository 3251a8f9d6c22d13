-- 眠り除け (104), on an amulet: its wearer does not fall asleep.
Lua.require("Script.Lib.Sign.Utility")

function initialize(sign)
    Sign.Utility.define(sign, {
        symbol = "眠",
        name = "眠り除け",
        about = "眠らなくなる。",
        applyFor = { Sign.Utility.AMULET },
        price = 400,
        unitPrice = 40,
        exp = { 20, 40, 80, 160 },
    })
end
