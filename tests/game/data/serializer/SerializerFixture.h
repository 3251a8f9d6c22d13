#pragma once

#include "engine/serialization/Serializer.h"
#include "game/core/manager/GameManager.h"
#include "game/item/ItemFactory.h"
#include "game/item/SignFactory.h"
#include "game/script/ScriptTableFactory.h"
#include "tests/support/FloorKit/FloorKit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Fenmoor::Test {

// The animation set-up every test actor kind shares.
inline constexpr const char* kActorSetup =
    "function setActor(a) end\nfunction setup() end\nfunction setupAnimation() end\n";

// An actor script with state of its own: a token (set and read through Actor.Methods.call
// "setToken" / "getToken") and a number, saved through Game.Serialize and taken back when read.
inline constexpr const char* kHeroScript = R"(
local token, number = 0, 0
Actor.Methods = {}
function Actor.Methods.call(name, value)
    if name == "setToken" then token = value end
    return token, number
end
Actor.Command = {}
function Actor.Command.serialize(s)
    Game.Serialize.setInteger(s, token)
    Game.Serialize.setNumber(s, 0.1)
end
function Actor.Command.deserialize(s)
    token = Game.Serialize.getInteger(s)
    number = Game.Serialize.getNumber(s)
end
)";

// A floor kit with item and sign factories over a few definitions, the script bindings, the
// actor kinds "Actor/Test/HERO/" and the default player "Actor/Player/PLYR/" (both kHeroScript),
// "Actor/Test/GREEDY/", whose reader reads one integer more than its writer wrote, and the
// loading screen and HUD scripts a floor needs.
//   items: 100 plain goods (type 8), 200 a bag (type 13), 300 a weapon (type 2)
//   signs: 18, 68
class SerializerFixture : public ::testing::Test {
protected:
    SerializerFixture() = default;
    // The same over a floor of the plan and rooms.
    SerializerFixture(const std::vector<std::string>& plan, const std::vector<CFloorKit::CRoomPlan>& rooms)
        : kit(plan, rooms) {}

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
        for (const char16_t* hero : {kHero, u"Actor/Player/PLYR/"}) {
            kit.scripts().add(std::u16string(hero) + u"setup.lua", kActorSetup);
            kit.scripts().add(std::u16string(hero) + u"actor.lua", kHeroScript);
        }
        // What a floor resumed from its state sets up: the loading screen and the player's HUD.
        kit.scripts().add(u"Script/Dungeon/Loading.lua", R"(
function initialize(path, directory, resources, number) end
function update(dt) return false end
function draw() end
)");
        kit.scripts().add(u"Script/HUD/PLYR/PlayerGauge.lua",
                          "function setPlayer(p) end\nfunction update(dt) end\nfunction draw() end\n");
        kit.scripts().add(std::u16string(kGreedy) + u"setup.lua", kActorSetup);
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
