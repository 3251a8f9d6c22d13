-- 転化 (126), on a shield: a condition its wearer would suffer turns into damage instead.
Lua.require("Script.Lib.Sign.Utility")

function initialize(sign)
    Sign.Utility.define(sign, {
        symbol = "転",
        name = "転化",
        about = "受けた状態異常を傷に変える。",
        applyFor = { Sign.Utility.SHIELD },
        price = 500,
        unitPrice = 100,
        exp = { 20, 40, 80, 160 },
    })
end
