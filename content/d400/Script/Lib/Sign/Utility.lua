-- Helpers shared by the signs' "setup.lua" scripts, loaded with Lua.require.
Sign = Sign or {}
Sign.Utility = Sign.Utility or {}

-- Item types a sign can be applied to.
Sign.Utility.SHIELD = 1
Sign.Utility.WEAPON = 2
Sign.Utility.AMULET = 6

-- Fills the sign from a description: symbol, name and about texts; applyFor, the item types
-- it can be put on; price and unitPrice, the price at level 1 and what each further level
-- adds; exp, the EXP needed for levels 2, 3, ... in order.
function Sign.Utility.define(sign, description)
    Sign.setSymbol(sign, description.symbol)
    Sign.setName(sign, description.name)
    Sign.setAboutText(sign, description.about)
    for _, itemType in ipairs(description.applyFor) do
        Sign.setApplyFor(sign, itemType, true)
    end
    Sign.Status.setPrice(sign, description.price)
    Sign.Status.setUnitPrice(sign, description.unitPrice)
    for index, exp in ipairs(description.exp) do
        Sign.addExpTable(sign, index + 1, exp)
    end
end
