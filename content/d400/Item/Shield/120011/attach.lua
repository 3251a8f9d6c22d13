-- 木の盾 equipped: the shield on the player's left arm.
Lua.require("Script.Lib.Item.Attach")

function attach(actor, item)
    Item.Attach.dressHeld(actor, Actor.getShieldAnimation(actor), "Item/Shield/120011/Item.png",
        Item.Attach.SHIELD_HOLD)
end
