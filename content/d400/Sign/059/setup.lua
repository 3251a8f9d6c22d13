-- 再訪の誉 (59), the sign of the second keepsake: a mark of a quest cleared twice, on keepsakes
-- only.
Lua.require("Script.Lib.Sign.Utility")

local KEEPSAKE = 14

function initialize(sign)
    Sign.Utility.define(sign, {
        symbol = "誉",
        name = "再訪の誉",
        about = "迷宮の奥を二度見届けた印。",
        applyFor = { KEEPSAKE },
        price = 150,
        unitPrice = 30,
        exp = { 20, 40, 80, 160 },
    })
end
