-- 鬼除け (68), the guard of sign 18 on a shield: blows of ogres (actor category 18) hurt less.
Lua.require("Script.Lib.Sign.Utility")

function initialize(sign)
    Sign.Utility.define(sign, {
        symbol = "鬼",
        name = "鬼除け",
        about = "鬼の類から受ける傷を和らげる。",
        applyFor = { Sign.Utility.SHIELD },
        price = 300,
        unitPrice = 60,
        exp = { 20, 40, 80, 160 },
    })
end
