#pragma once

#include "engine/serialization/Serializer.h"
#include "game/core/manager/GameManager.h"
#include "game/item/ItemFactory.h"
#include "game/item/SignFactory.h"
#include "game/script/ScriptTableFactory.h"
#include "tests/support/FloorKit/FloorKit.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Fenmoor::Test {

// A floor kit with item and sign factories over a few definitions, the script bindings, and a
// test actor kind "Actor/Test/HERO/" whose script saves its level (plus one) through
// Game.Serialize and takes it back when read (with 0.1 x 1000 as its maximum hunger), and
// "Actor/Test/GREEDY/", whose reader reads one integer more than its writer wrote.
//   items: 100 plain goods (type 8), 200 a bag (type 13), 300 a weapon (type 2)
//   signs: 18, 68
class SerializerFixture : public ::testing::Test {
protected:
    static constexpr const char16_t* kHero = u"Actor/Test/HERO/";
    static constexpr const char16_t* kGreedy = u"Actor/Test/GREEDY/";

    void SetUp() override {
        installScriptBindings();
        kit.scripts().add(Item::CItemFactory::kSetupScript, R"(
function setup(factory)
    addItemInfo(factory, 100, "Item/T/100/", 8)
    addItemInfo(factory, 200, "Item/T/200/", 13)
    addItemInfo(factory, 300, "Item/T/300/", 2)
end
)");
        for (const char16_t* item :
             {u"Item/T/100/setup.lua", u"Item/T/200/setup.lua", u"Item/T/300/setup.lua"}) {
            kit.scripts().add(item, "function initialize(item) end");
        }
        kit.scripts().add(Item::Sign::CSignFactory::kSetupScript, R"(
function setup(factory)
    addSignInfo(factory, 18, "Sign/018/")
    addSignInfo(factory, 68, "Sign/068/")
end
)");
        kit.scripts().add(u"Sign/018/setup.lua", "function initialize(sign) end");
        kit.scripts().add(u"Sign/068/setup.lua", "function initialize(sign) end");
        kit.scripts().add(std::u16string(kHero) + u"setup.lua",
                          "function setActor(a) end\nfunction setup() end\n");
        kit.scripts().add(std::u16string(kHero) + u"actor.lua", R"(
local me = nil
function Actor.initialize(actor) me = actor end
Actor.Command = {}
function Actor.Command.serialize(s)
    Game.Serialize.setInteger(s, Actor.Status.getLevel(me) + 1)
    Game.Serialize.setNumber(s, 0.1)
end
function Actor.Command.deserialize(s)
    Actor.Status.setLevel(me, Game.Serialize.getInteger(s))
    Actor.Status.setMaxHungerPoint(me, Game.Serialize.getNumber(s) * 1000)
end
)");
        // The same kind, but its reader takes more than its writer wrote.
        kit.scripts().add(std::u16string(kGreedy) + u"setup.lua",
                          "function setActor(a) end\nfunction setup() end\n");
        kit.scripts().add(std::u16string(kGreedy) + u"actor.lua", R"(
Actor.Command = {}
function Actor.Command.serialize(s) Game.Serialize.setInteger(s, 7) end
function Actor.Command.deserialize(s)
    Game.Serialize.getInteger(s)
    Game.Serialize.getInteger(s)
end
)");
        auto items = std::make_shared<Item::CItemFactory>();
        auto signs = std::make_shared<Item::Sign::CSignFactory>();
        ASSERT_TRUE(items->setup());
        ASSERT_TRUE(signs->setup());
        CGameManager::getInstance()->setItemFactory(items);
        CGameManager::getInstance()->setSignFactory(signs);
    }
    void TearDown() override {
        CGameManager::getInstance()->setItemFactory(nullptr);
        CGameManager::getInstance()->setSignFactory(nullptr);
        uninstallScriptBindings();
    }

    static std::shared_ptr<Item::CItem> makeItem(uint32_t itemID) {
        return CGameManager::getInstance()->getItemFactory()->createItem(itemID);
    }
    static std::shared_ptr<Item::Sign::CSign> makeSign(uint32_t signID) {
        return CGameManager::getInstance()->getSignFactory()->createSign(signID);
    }

    // A reader over the bytes (all of them, or the first `length`).
    static void startReading(Tavrin::Serialization::TvSerializer& reader, const std::vector<uint8_t>& bytes,
                             size_t length = SIZE_MAX) {
        reader.getBuffer().assign(
            bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(std::min(length, bytes.size())));
        reader.setMode(false);
    }

    CFloorKit kit{{"....."}};
};

} // namespace Fenmoor::Test
