-- 早回り (165), on any equipped item: its wearer's conditions run their course twice as fast.
Lua.require("Script.Lib.Sign.Utility")

function initialize(sign)
    Sign.Utility.define(sign, {
        symbol = "早",
        name = "早回り",
        about = "状態異常の時間が早く過ぎる。",
        applyFor = { Sign.Utility.WEAPON, Sign.Utility.SHIELD, Sign.Utility.AMULET },
        price = 350,
        unitPrice = 70,
        exp = { 20, 40, 80, 160 },
    })
end
