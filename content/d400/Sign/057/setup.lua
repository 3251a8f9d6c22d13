-- 踏破の証 (57), the sign of the first keepsake: a mark of a cleared quest, on keepsakes only.
Lua.require("Script.Lib.Sign.Utility")

local KEEPSAKE = 14

function initialize(sign)
    Sign.Utility.define(sign, {
        symbol = "証",
        name = "踏破の証",
        about = "迷宮の奥を一度見届けた印。",
        applyFor = { KEEPSAKE },
        price = 100,
        unitPrice = 20,
        exp = { 20, 40, 80, 160 },
    })
end
