-- The Item table's moves between holders, the player's inventory, the floor's actors and the
-- floor: isOwner, pushItemIntoItemList, popItemFromItemList, removeItem. Items are the demo
-- game's (Actor.Item.createItem puts one into an inventory; Test.newItem makes a loose one).

local SWORD, SHIELD, CAKE, POT = 110011, 120011, 100, 400

-- A player of the game data carrying a pot, a sword and a shield, sword and shield equipped.
local function player()
    local p = Test.newActor(1)
    Test.setPlayer(p)
    local it = {
        pot = Actor.Item.createItem(p, POT),
        sword = Actor.Item.createItem(p, SWORD),
        shield = Actor.Item.createItem(p, SHIELD),
    }
    Actor.Item.setEquippedWeaponItem(p, it.sword)
    Actor.Item.setEquippedShieldItem(p, it.shield)
    return p, it
end

case("isOwner", function()
    local p, it = player()
    local other = Test.newActor(2)
    expect_true(Item.isOwner(it.sword, p))
    expect_false(Item.isOwner(it.sword, other))
    expect_false(Item.isOwner(Test.newItem(CAKE), p), "a loose item")
    expect_nil(Item.isOwner(it.sword, nil), "no actor")
    expect_nil(Item.isOwner(nil, p), "no item")
end)

case("pushItemIntoItemList takes the item out of the player's hand and inventory", function()
    local p, it = player()
    Item.pushItemIntoItemList(it.pot, it.sword)
    expect_eq(Item.getParent(it.sword), it.pot)
    expect_eq(Item.getItemList(it.pot)[1], it.sword)
    expect_false(Item.isOwner(it.sword, p))
    expect_eq(Actor.Item.getItemCount(p), 2)
    expect_nil(Actor.Item.getEquippedWeaponItem(p), "unequipped")
    expect_eq(Actor.Item.getEquippedShieldItem(p), it.shield, "the shield stays equipped though its index moved")
    expect_eq(Actor.Item.getEquippedShieldIndex(p), 1)
end)

case("pushItemIntoItemList picks a floor item up first", function()
    Test.setFloor({ "...", "...", "..." })
    local p, it = player()
    Test.setDungeonPlayer(p)
    local cake = Test.newItem(CAKE)
    Test.putItemOnFloor(cake, 1, 1)
    expect_true(Item.onGround(cake))
    Item.pushItemIntoItemList(it.pot, cake)
    expect_false(Item.onGround(cake), "off the floor")
    expect_eq(Item.getParent(cake), it.pot)
    expect_false(Item.isOwner(cake, p), "through the inventory into the pot")
end)

case("pushItemIntoItemList leaves an item the player does not hold where it is", function()
    local p, it = player()
    local enemy = Test.newActor(2)
    local carried = Actor.Item.createItem(enemy, CAKE)
    Item.pushItemIntoItemList(it.pot, carried)
    expect_nil(Item.getParent(carried))
    expect_true(Item.isOwner(carried, enemy), "never two owners")
    local loose = Test.newItem(CAKE)
    Item.pushItemIntoItemList(it.pot, loose)
    expect_nil(Item.getParent(loose))
    expect_eq(#Item.getItemList(it.pot), 0)
end)

case("a holder pushed into itself or into what it holds is not lost", function()
    local p, it = player()
    local inner = Actor.Item.createItem(p, POT)
    Item.pushItemIntoItemList(it.pot, inner)
    Item.pushItemIntoItemList(it.pot, it.pot)
    expect_true(Item.isOwner(it.pot, p), "still carried")
    expect_nil(Item.getParent(it.pot))
    Item.pushItemIntoItemList(inner, it.pot)
    expect_true(Item.isOwner(it.pot, p))
    expect_eq(Item.getParent(inner), it.pot, "its contents kept")
end)

case("popItemFromItemList hands the item to the player", function()
    local p, it = player()
    Item.pushItemIntoItemList(it.pot, it.sword)
    Item.popItemFromItemList(nil, it.sword)
    expect_nil(Item.getParent(it.sword), "the holder argument is not read")
    expect_eq(#Item.getItemList(it.pot), 0)
    expect_eq(Actor.Item.getItem(p, 2), it.sword, "at the end of the inventory")
    local count = Actor.Item.getItemCount(p)
    Item.popItemFromItemList(it.pot, it.sword)
    expect_eq(Actor.Item.getItemCount(p), count, "an item in no holder changes nothing")
end)

case("without a player nothing moves", function()
    local p, it = player()
    Item.pushItemIntoItemList(it.pot, it.sword)
    Test.setPlayer(nil)
    Item.popItemFromItemList(it.pot, it.sword)
    expect_eq(Item.getParent(it.sword), it.pot, "still in the pot")
    Item.pushItemIntoItemList(it.pot, it.shield)
    expect_true(Item.isOwner(it.shield, p))
end)

case("removeItem: from its holder, an actor of the floor or the floor", function()
    Test.setFloor({ "...", "...", "..." })
    local p, it = player()
    Item.pushItemIntoItemList(it.pot, it.sword)
    Item.removeItem(it.sword)
    expect_eq(#Item.getItemList(it.pot), 0)
    expect_nil(Item.getItemID(it.sword), "dropped: nothing holds it any more")

    local enemy = Test.newActor(2)
    Test.addTurnActor(enemy)
    local carried = Actor.Item.createItem(enemy, CAKE)
    Item.removeItem(carried)
    expect_eq(Actor.Item.getItemCount(enemy), 0)
    expect_nil(Item.getItemID(carried))

    local outsider = Test.newActor(2)
    local kept = Actor.Item.createItem(outsider, CAKE)
    Item.removeItem(kept)
    expect_true(Item.isOwner(kept, outsider), "only the actors of the floor's turn order are asked")

    local cake = Test.newItem(CAKE)
    Test.putItemOnFloor(cake, 2, 2)
    Item.removeItem(cake)
    expect_false(Item.onGround(cake))
    Item.removeItem(nil)
end)
