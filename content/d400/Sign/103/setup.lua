-- 混乱除け (103), on an amulet: its wearer cannot be confused.
Lua.require("Script.Lib.Sign.Utility")

function initialize(sign)
    Sign.Utility.define(sign, {
        symbol = "混",
        name = "混乱除け",
        about = "混乱しなくなる。",
        applyFor = { Sign.Utility.AMULET },
        price = 400,
        unitPrice = 40,
        exp = { 20, 40, 80, 160 },
    })
end
