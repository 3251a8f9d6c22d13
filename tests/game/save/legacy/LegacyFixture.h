#pragma once

#include "engine/serialization/Serializer.h"
#include "game/actor/Player.h"
#include "game/core/manager/GameManager.h"
#include "game/data/game/GameDataManager.h"
#include "game/data/game/ResultInfo.h"
#include "game/data/game/ResultRanking.h"
#include "game/data/save/SaveContainer.h"
#include "game/data/save/SaveDataController.h"
#include "game/data/serializer/GameSaveDataContext.h"
#include "game/data/setting/SettingDataManager.h"
#include "game/item/ItemFactory.h"
#include "game/save/legacy/LegacySaveLoader.h"
#include "game/save/legacy/VersionGameSerializers.h"
#include "game/save/legacy/VersionSaveDataControllers.h"
#include "game/script/ScriptTableFactory.h"
#include "tests/support/FloorKit/FloorKit.h"
#include "tests/support/ScratchDirectory.h"
#include "tests/support/legacy/LegacyFiles.h"
#include "tests/support/legacy/LegacySaves.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Fenmoor::Test {

// A game data installed in the game manager over a fake floor whose default player sets up,
// and a scratch directory as the working directory (where "c000.bin" and the slot files go).
// The game data carries a marker (global flag 100, integer 5 and a money amount) that a
// reset clears. The application's hand-over blocks are installed.
//   actors: "Actor/Test/HERO/" sets up; its script's serialize writes its script integer 14 and
//           deserialize reads it back; the Lollop's sprites "Actor/Enemy/LOLP/LOLP01/" mark
//           the actor they dress (script integer 15 := 4242)
//   items:  100 a plain good (type 8); 102 the same with 40 slots
class LegacyFixture : public ::testing::Test {
protected:
    void SetUp() override {
        installScriptBindings();
        kit.scripts().add(u"Actor/Player/PLYR/setup.lua",
                          "function setActor(a) end\nfunction setup() end\nfunction setupAnimation() end\n");
        kit.scripts().add(u"Actor/Player/PLYR/actor.lua", "Actor.Command = {}\n");
        kit.scripts().add(u"Actor/Test/HERO/setup.lua",
                          "function setActor(a) end\nfunction setup() end\nfunction setupAnimation() end\n");
        kit.scripts().add(u"Actor/Test/HERO/actor.lua", R"(
Actor.Command = {}
local self
function Actor.initialize(actor) self = actor end
function Actor.Command.serialize(s) Game.Serialize.setInteger(s, Actor.Status.getIntValueAt(self, 14)) end
function Actor.Command.deserialize(s) Actor.Status.setIntValueAt(self, 14, Game.Serialize.getInteger(s)) end
)");
        kit.scripts().add(u"Actor/Enemy/LOLP/LOLP01/setup.lua", R"(
local actor
function setActor(a) actor = a end
function setupAnimation() Actor.Status.setIntValueAt(actor, 15, 4242) end
)");
        kit.scripts().add(Item::CItemFactory::kSetupScript, R"(
function setup(factory)
    addItemInfo(factory, 100, "Item/T/100/", 8)
    addItemInfo(factory, 102, "Item/T/102/", 8)
end
)");
        kit.scripts().add(u"Item/T/100/setup.lua", "function initialize(item) end");
        kit.scripts().add(u"Item/T/102/setup.lua",
                          "function initialize(item) Item.Status.setSlotCount(item, 40) end");
        auto items = std::make_shared<Item::CItemFactory>();
        ASSERT_TRUE(items->setup());
        CGameManager::getInstance()->setItemFactory(items);
        auto blocks = std::make_unique<CSettingDataManager>();
        settings = blocks.get();
        CGameManager::getInstance()->setSettingData(std::move(blocks));
        auto data = std::make_unique<CGameDataManager>();
        gameData = data.get();
        CGameManager::getInstance()->setGameData(std::move(data));
        gameData->reset();
        mark();
    }
    void TearDown() override {
        CGameManager::getInstance()->setLegacySaveLoader(nullptr);
        CGameManager::getInstance()->setItemFactory(nullptr);
        CGameManager::getInstance()->setGameData(nullptr);
        CGameManager::getInstance()->setSettingData(nullptr);
        uninstallScriptBindings();
    }

    void mark() {
        gameData->setGlobalFlag(100, 1);
        gameData->setGlobalInt(5, 42);
        gameData->setPlayerMoney(1234);
    }
    bool isMarked() const {
        return gameData->getGlobalFlag(100) == 1 && gameData->getGlobalInt(5) == 42 &&
               gameData->getPlayerMoney() == 1234;
    }
    // The state a reset leaves (the marker gone, the default ranking in place).
    bool isReset() const {
        return gameData->getGlobalFlag(100) == 0 && gameData->getGlobalInt(5) == 0 &&
               gameData->getPlayerMoney() == 0 && gameData->getRanking(u"") != nullptr;
    }

    // The payload as version `version`'s "c000.bin" with the slot's file carrying the version
    // byte, loaded through slot 0 by the real readers.
    bool loadSlot(uint8_t version, const std::vector<uint8_t>& payload) {
        CGameManager::getInstance()->setLegacySaveLoader(std::make_shared<CLegacySaveLoader>());
        const std::vector<uint8_t> file = writeLegacyFile(version, payload);
        scratch.write("c.bin000.bin", file);
        scratch.write("c000.bin", file);
        CGameSaveDataContext context;
        return CSaveDataController(context).loadGameData(0);
    }

    // The payload read by the fixture version's game serializer, without a file around it.
    bool readPayload(const std::vector<uint8_t>& payload) {
        Tavrin::Serialization::TvSerializer s;
        s.getBuffer() = payload;
        s.setMode(false);
        switch (version) {
        case 1: {
            CVersion1SaveDataController controller(gameData);
            return CVersion1GameSerializer(&controller).deserialize(s);
        }
        case 2: {
            CVersion2SaveDataController controller(gameData);
            return CVersion2GameSerializer(&controller).deserialize(s);
        }
        case 3: {
            CVersion3SaveDataController controller(gameData);
            return CVersion3GameSerializer(&controller).deserialize(s);
        }
        case 4: {
            CVersion4SaveDataController controller(gameData);
            return CVersion4GameSerializer(&controller).deserialize(s);
        }
        case 5: {
            CVersion5SaveDataController controller(gameData);
            return CVersion5GameSerializer(&controller).deserialize(s);
        }
        default:
            ADD_FAILURE() << "no fixture version";
            return false;
        }
    }
    const CResultInfo& entry(uint32_t place, uint32_t list = CResultRanking::kScoreList) const {
        return gameData->getRanking(u"")->getList(list)[place];
    }
    Actor::CPlayer* player() const { return gameData->getPlayerObject().get(); }
    bool playerIsTheLoadedOne() const {
        return player() != nullptr && player()->getDataDirectory() == LegacySaves::kTestActor;
    }
    size_t storageSize(int32_t list) const { return gameData->getStorageItemList(list)->size(); }

    // The save loaded through the slot, written back: a current-format file that loads and is
    // written again to the same payload.
    void expectWrittenBackAsVersion6(const std::vector<uint8_t>& oldPayload) {
        ASSERT_TRUE(loadSlot(version, oldPayload));
        CGameSaveDataContext context;
        std::vector<uint8_t> payloads[2];
        for (std::vector<uint8_t>& payload : payloads) {
            ASSERT_TRUE(CSaveDataController(context).saveGameData(0));
            const std::vector<uint8_t> file = scratch.read("c.bin000.bin");
            SaveHeader header;
            ASSERT_EQ(SaveContainer::decode(file.data(), file.size(), header, payload),
                      SaveContainer::DecodeError::None);
            EXPECT_EQ(header.version, 6);
            ASSERT_TRUE(CSaveDataController(context).loadGameData(0));
        }
        EXPECT_EQ(payloads[1], payloads[0]);
    }

    // The version the fixture's readPayload and write-back use.
    uint8_t version = 0;
    CFloorKit kit{{"..."}};
    Tavrin::Test::ScratchDirectory scratch;
    CGameDataManager* gameData = nullptr;
    CSettingDataManager* settings = nullptr;
};

} // namespace Fenmoor::Test
