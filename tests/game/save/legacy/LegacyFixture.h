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
#include "game/item/Item.h"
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

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Fenmoor::Test {

// Offsets, in a condition family's block, of the turn counts the members' acts look at.
constexpr size_t kTripTurns = 31;
constexpr size_t kShelteredTurns = 67;
constexpr size_t kLollopTurns = 119;
// The Lollop's sprites mark the actor they dress with this script integer.
constexpr int32_t kDressedMark = 4242;

// The first stored ranking entry of version 2, 3 or 4 changed, as the save's first ranking section:
// versions 2 and 3 store the entry itself, version 4 a ranking map holding it under the empty
// key.
inline LegacyImage withEntry(uint8_t version, const std::function<void(LegacyImage&)>& change) {
    LegacyImage entry(version == 2 ? 2392 : version == 3 ? 2404 : 2560);
    change(entry);
    if (version == 4) {
        return LegacySaves::rankingMap({{u"", LegacySaves::rankingImage(4, {entry})}});
    }
    return entry;
}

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

    // One row of a table of changed records: how the minimal save is changed, whether the
    // changed payload then reads, and what the game holds after it.
    struct RecordCase {
        const char* name;
        std::function<void(LegacySaves::LegacySave&)> change;
        bool loads;
        std::function<void()> check;
    };
    // Each row read from the fixture version's minimal save over a reset game data and cleared
    // scene and result settings, after `before` (what the row's checks start from).
    void expectRecordCases(const std::vector<RecordCase>& cases, const std::function<void()>& before = {}) {
        for (const RecordCase& c : cases) {
            SCOPED_TRACE(c.name);
            gameData->reset();
            settings->clearSceneSettings();
            settings->clearResultSetting();
            if (before) {
                before();
            }
            LegacySaves::LegacySave save = LegacySaves::minimalSaveOf(version);
            c.change(save);
            EXPECT_EQ(readPayload(save.payload()), c.loads);
            c.check();
        }
    }

    // Where a cut of the minimal payload shows what was read before it: the marked tables are
    // kept from `tablesKept` on, the ranking's header (versions 4 and 5) from `rankingTaken`, the
    // loaded player from `playerTaken`, storage list 0 from `storageTaken` and the adventure
    // block from `advTaken`.
    struct CutMarks {
        size_t tablesKept = 0;
        size_t rankingTaken = 0; // 0: the version has no ranking map
        size_t playerTaken = 0;
        size_t storageTaken = 0;
        size_t advTaken = 0;
    };
    // The minimal payload cut one byte before, at and after each boundary (and one byte before
    // its end) fails to read, and keeps only what was read whole before the cut.
    void expectEveryCutFails(std::vector<size_t> boundaries, const CutMarks& marks) {
        const LegacySaves::Bytes payload = LegacySaves::minimalPayloadOf(version);
        boundaries.push_back(payload.size());
        std::vector<size_t> cuts;
        for (size_t boundary : boundaries) {
            for (size_t cut : {boundary - 1, boundary, boundary + 1}) {
                if (boundary > 0 && cut < payload.size()) {
                    cuts.push_back(cut);
                }
            }
        }
        for (size_t cut : cuts) {
            SCOPED_TRACE(cut);
            mark();
            settings->clearSceneSettings();
            const std::u16string imitator = gameData->getImitatorName();
            ASSERT_FALSE(readPayload(
                LegacySaves::Bytes(payload.begin(), payload.begin() + static_cast<ptrdiff_t>(cut))));
            ASSERT_TRUE(isReset() || cut >= marks.tablesKept);
            if (marks.rankingTaken != 0) {
                ASSERT_EQ(gameData->getRanking(u"")->getHeader()[0], cut >= marks.rankingTaken ? 0x48 : 0);
            }
            ASSERT_EQ(loadedPlayerTaken(), cut >= marks.playerTaken);
            ASSERT_EQ(storageSize(0), cut >= marks.storageTaken ? 1u : 0u);
            ASSERT_EQ(settings->getADVSetting().scriptFilePath.str(),
                      cut >= marks.advTaken ? u"ADV/opening.lua" : u"");
            ASSERT_EQ(gameData->getImitatorName(), imitator);
        }
    }
    // Version 5 rebuilds the player, which takes the loaded one's held item; the older versions
    // keep the loaded player itself.
    bool loadedPlayerTaken() const {
        return version == 5 ? player() != nullptr && player()->getItemList().size() == 1
                            : playerIsTheLoadedOne();
    }

    // The minimal saves' storage: list 0 holds the container, which holds its one item; lists 1
    // to 18 are empty.
    void expectOnlyTheStoredContainer() const {
        ASSERT_EQ(storageSize(0), 1u);
        const Item::CItem& container = *(*gameData->getStorageItemList(0))[0];
        ASSERT_EQ(container.getItemList().size(), 1u);
        EXPECT_EQ(container.getItemList()[0]->getParentItem(), &container);
        for (int32_t list = 1; list < 19; ++list) {
            EXPECT_EQ(storageSize(list), 0u) << list;
        }
    }

    // The global tables of a minimal save from version 2 on, as read: flag 3 as stored, the
    // suspend marker (flag 15) and its token (integer 16) cleared, the scene of the save
    // (integer 17) the dungeon's.
    void expectFixedUpTables() const {
        EXPECT_EQ(gameData->getGlobalFlag(3), 1);
        EXPECT_EQ(gameData->getGlobalFlag(15), 0);
        EXPECT_EQ(gameData->getGlobalInt(16), 0);
        EXPECT_EQ(gameData->getGlobalInt(17), 7);
    }

    // The filled ranking entry of versions 2 to 4 as read: valid, score 1234, money 50, the
    // name, level 5 with life 90, the texts, retired, floor 3 "地下3階".
    void expectFilledEntry() const {
        const CResultInfo& first = entry(0);
        EXPECT_EQ(first.valid, 1);
        EXPECT_EQ(first.score, 1234);
        EXPECT_EQ(first.money, 50);
        EXPECT_EQ(first.playerName.str(), u"ゆうしゃ");
        EXPECT_EQ(first.status.getLevel(), 5);
        EXPECT_EQ(first.status.getLife(), 90.0f);
        EXPECT_EQ(first.damageSourceName.str(), u"スライム");
        EXPECT_EQ(first.weaponName.str(), u"木の棒");
        EXPECT_EQ(first.amuletName.str(), u"お守り");
        EXPECT_EQ(first.retired, 1);
        EXPECT_EQ(first.dead, 0);
        EXPECT_EQ(first.lastFloorNumber, 3);
        EXPECT_EQ(first.lastFloorName.str(), u"地下3階");
    }

    // The zero ranking entries of versions 2 to 4 as read: not valid, dead, the screenshot shown,
    // the status's maxima 1 and level 0.
    void expectZeroEntry(uint32_t place, uint32_t list = CResultRanking::kScoreList) const {
        SCOPED_TRACE(std::to_string(list) + "/" + std::to_string(place));
        const CResultInfo& zero = entry(place, list);
        EXPECT_EQ(zero.valid, 0);
        EXPECT_EQ(zero.dead, 1);
        EXPECT_EQ(zero.drawScreenShot, 1);
        EXPECT_EQ(zero.status.getMaxLife(), 1.0f);
        EXPECT_EQ(zero.status.getMaxForce(), 1);
        EXPECT_EQ(zero.status.getForce(), 1);
        EXPECT_EQ(zero.status.getLevel(), 0);
    }

    // The version the fixture's readPayload and write-back use.
    uint8_t version = 0;
    CFloorKit kit{{"..."}};
    Tavrin::Test::ScratchDirectory scratch;
    CGameDataManager* gameData = nullptr;
    CSettingDataManager* settings = nullptr;
};

// The fixture of one version's own tests.
template <uint8_t Version> class LegacyVersionFixture : public LegacyFixture {
protected:
    LegacyVersionFixture() { version = Version; }
};

} // namespace Fenmoor::Test
