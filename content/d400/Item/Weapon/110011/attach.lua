-- 木刀 equipped: the sword in the player's right hand.
Lua.require("Script.Lib.Item.Attach")

function attach(actor, item)
    Item.Attach.dressHeld(actor, Actor.getWeaponAnimation(actor), "Item/Weapon/110011/Item.png",
        Item.Attach.WEAPON_HOLD)
    Item.Attach.dressHand(actor, "Actor/Player/PLYR/Body.png", Item.Attach.WEAPON_HOLD)
end
