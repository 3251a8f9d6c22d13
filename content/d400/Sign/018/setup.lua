-- 鬼斬り (18), a weapon sign: blows strike ogres (actor category 18) harder.
Lua.require("Script.Lib.Sign.Utility")

function initialize(sign)
    Sign.Utility.define(sign, {
        symbol = "鬼",
        name = "鬼斬り",
        about = "鬼の類に大きな傷を与える。",
        applyFor = { Sign.Utility.WEAPON },
        price = 300,
        unitPrice = 60,
        exp = { 20, 40, 80, 160 },
    })
end
