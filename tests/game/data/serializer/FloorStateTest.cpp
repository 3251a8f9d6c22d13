// The floor state file of a suspended expedition: a small floor written, read back into a new
// dungeon and written again; the token that lets a state be resumed once; short files.
#include "game/actor/Enemy.h"
#include "game/actor/Player.h"
#include "game/data/game/GameDataManager.h"
#include "game/data/save/SaveDataController.h"
#include "game/data/serializer/GameSaveDataContext.h"
#include "game/data/setting/SettingDataManager.h"
#include "game/dungeon/Dungeon.h"
#include "game/dungeon/FloorSetup.h"
#include "game/dungeon/Landform.h"
#include "game/dungeon/MapCell.h"
#include "game/dungeon/SerializeInfo.h"
#include "game/dungeon/TurnController.h"
#include "game/item/Item.h"
#include "tests/game/data/serializer/SerializerFixture.h"
#include "tests/support/ScratchDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace Fenmoor::Test {
namespace {

using Dungeon::CDungeon;
using Dungeon::CPoint;
using Tavrin::Serialization::TvSerializer;

// Stored in the game data before the floor is written, so the floor state carries it; a read for a
// saved slot compares the two.
constexpr int32_t kToken = 424242;

// Records the fresh starts a failed resume asks for.
class CRecordingSetup final : public Dungeon::IFloorSetup {
public:
    // Starts nothing: the path is only noted, so a test can tell whether a resume fell back to a
    // fresh start and with which script.
    void setupDungeon(const std::u16string& path) override { dungeons.push_back(path); }
    void setupFloor(const std::u16string& path) override { floors.push_back(path); }

    std::vector<std::u16string> dungeons;
    std::vector<std::u16string> floors;
};

// A small floor: a room with a pond and the player, a shop room with goods, two enemies in the
// corridor, a bag holding goods of its own kind on the floor.
class FloorStateTest : public SerializerFixture {
protected:
    // Ten columns by four rows. The pond fills columns 2 and 3 of rows 1 and 2, inside the first
    // room; the shop room begins at column 7, which leaves column 5 for the enemies in the
    // corridor.
    FloorStateTest()
        : SerializerFixture({"..........", "..~~......", "..~~......", ".........."},
                            {{0, 0, 3, 3}, {7, 0, 9, 3, Dungeon::RoomType_Shop}}) {}

    void SetUp() override {
        SerializerFixture::SetUp();
        auto owned = std::make_unique<CGameDataManager>();
        // The game manager owns the game data; this plain pointer is for the tests and ends with
        // TearDown.
        data = owned.get();
        CGameManager::getInstance()->setGameData(std::move(owned));
        data->reset();
        // Set after the reset, which would otherwise clear it, and before any test writes the
        // floor.
        data->setGlobalInt(CSaveDataController::kSuspendTokenInteger, kToken);
        buildFloor();
    }
    void TearDown() override {
        // The game data goes first, while what the base fixture set up still stands.
        CGameManager::getInstance()->setGameData(nullptr);
        SerializerFixture::TearDown();
    }

    // Returns void because the ASSERT macros leave the enclosing function with a plain return.
    void buildFloor() {
        CDungeon& floor = kit.dungeon();
        Dungeon::CFloorData& block = floor.getFloorData();
        block.floorScriptPath.assign(u"Dungeon/T01/002.lua");
        block.dungeonScriptPath.assign(u"Dungeon/T01/001.lua");
        block.floorNumber = 2;
        block.backgroundColor = 0xFF102030;
        // Gives two entries: rate 40 with value 2, and rate -1 with value 0. The byte offsets in
        // the tests below count on exactly two, so another entry here moves them all.
        for (float rate : {40.0f, -1.0f}) {
            Dungeon::CPopEnemyInfo entry;
            entry.directory.assign(kHero);
            entry.rate = rate;
            entry.value = rate > 0.0f ? 2 : 0;
            floor.getEnemyList().push_back(entry);
        }
        // An unusual count, so that a resumed floor that merely started its own counter would be
        // noticed.
        floor.getTurnController()->setTurnCount(321);

        const std::shared_ptr<Actor::CActor> player = data->getPlayer();
        // The player joins the turn order before the enemies, which makes him actor 0; the enemies
        // follow as actors 1 and 2.
        ASSERT_TRUE(floor.addTurnActor(player, false));
        ASSERT_TRUE(floor.forcePutCellObject(player.get(), {1, 0}));
        // Set up as a floor sets its player up: his layer and turn-count events, which a resume
        // sets up again.
        floor.setupPlayer(player.get());
        for (CPoint at : {CPoint{5, 1}, CPoint{5, 2}}) {
            auto enemy = std::make_shared<Actor::CEnemy>();
            ASSERT_TRUE(enemy->setup(kHero));
            // Gives the enemies the separate ids 901 and 902, from their rows 1 and 2.
            enemy->setUniqueID(900 + static_cast<uint32_t>(at.y));
            ASSERT_TRUE(floor.addTurnActor(enemy, false));
            ASSERT_TRUE(floor.forcePutCellObject(enemy.get(), at));
        }

        auto goods = makeItem(300);
        // The test items' scripts give no kind; a kind-less item would never be goods.
        goods->setItemType(2);
        auto bag = makeItem(200);
        bag->pushItemIntoItemList(makeItem(100));
        // The order fixes the indices the tests use: the goods are floor item 0, the bag with its
        // content is floor item 1.
        placeItem(goods, {8, 1});
        placeItem(bag, {1, 3});
        Dungeon::CRoom& shopRoom = *kit.map().getRoom(1);
        // The shop is hung on room 1, the one declared as a shop. The goods must have their type
        // by now, or addItem would not count them and the size check below would fail.
        shopRoom.m_shop = std::make_shared<Dungeon::CShopInfo>();
        shopRoom.m_shop->setBGMFilePath(u"Sound/BGM/Shop.ogg");
        shopRoom.m_shop->addItem(goods.get());
        ASSERT_EQ(shopRoom.m_shop->getGoods().size(), 1u);
    }
    // The floor's list gets the shared pointer and the cell only a plain one, so the item is
    // listed before it is put on its cell.
    void placeItem(const std::shared_ptr<Item::CItem>& item, CPoint at) {
        kit.dungeon().getFloorItems().push_back(item);
        ASSERT_TRUE(kit.dungeon().forcePutCellObject(item.get(), at));
    }

    static std::vector<uint8_t> write(CDungeon& dungeon) {
        TvSerializer writer;
        // EXPECT rather than ASSERT, since a function that returns a value cannot use the fatal
        // form.
        EXPECT_TRUE(dungeon.serialize(writer));
        return writer.getBuffer();
    }
    // The default length stands for the whole buffer; a smaller one makes the file end there.
    static bool read(CDungeon& dungeon, const std::vector<uint8_t>& bytes, size_t length = SIZE_MAX) {
        TvSerializer reader;
        startReading(reader, bytes, length);
        return dungeon.deserialize(reader);
    }

    CGameDataManager* data = nullptr;
};

TEST_F(FloorStateTest, ASmallFloorReadBackIsWrittenAgainByteForByte) {
    // The comparison of the two writes covers the whole format; the checks after it name single
    // parts, so that a failure is easier to place and a field skipped by both writer and reader
    // can still show.
    const std::vector<uint8_t> first = write(kit.dungeon());
    CDungeon resumed;
    ASSERT_TRUE(read(resumed, first));

    EXPECT_EQ(write(resumed), first);
    EXPECT_EQ(resumed.getTurnController()->getTurnCount(), 321);
    ASSERT_EQ(resumed.getTurnController()->getActorCount(), 3);
    // The very same object, not an equal one: a resumed floor takes its player from the game data.
    EXPECT_EQ(resumed.getPlayer(), data->getPlayer().get());
    EXPECT_EQ(resumed.getTurnController()->getActor(0).get(), resumed.getPlayer()) << "the player leads";
    const Dungeon::CMap& map = *resumed.getMap();
    // Cells are compared by address within the new map, which proves that the objects were put on
    // the resumed floor and do not still point into the old one.
    EXPECT_EQ(resumed.getPlayer()->getCell(), map.getCell({1, 0}));
    EXPECT_EQ(resumed.getTurnController()->getActor(2)->getCell(), map.getCell({5, 2}));
    ASSERT_EQ(resumed.getFloorItems().size(), 2u);
    EXPECT_EQ(resumed.getFloorItems()[1]->getCell(), map.getCell({1, 3}));
    EXPECT_EQ(resumed.getFloorItems()[1]->getItemList().size(), 1u);
    EXPECT_EQ(resumed.getMap()->getPondCount(), 1u);
    const Dungeon::CRoom& shopRoom = *map.getRoom(1);
    ASSERT_NE(shopRoom.m_shop, nullptr);
    EXPECT_EQ(shopRoom.m_shop->getGoods().size(), 1u);
    EXPECT_EQ(resumed.getEnemyList().size(), 2u);
    EXPECT_EQ(resumed.getFloorData().floorNumber, 2);
    // Reading also acts on the game: the background colour of the floor block becomes the clear
    // colour of the game manager.
    EXPECT_EQ(CGameManager::getInstance()->getClearColor(), 0xFF102030u);
    EXPECT_EQ(resumed.getSerializeInfo(), nullptr) << "the registry lives for the read only";
}

TEST_F(FloorStateTest, ThePlayerComesFromTheGameDataSavedWithTheFloor) {
    const std::vector<uint8_t> bytes = write(kit.dungeon());
    // Renamed after the write. A player restored from the floor's bytes would still have the old
    // name.
    data->getPlayer()->setName(u"あとから");
    CDungeon resumed;
    ASSERT_TRUE(read(resumed, bytes));
    EXPECT_EQ(resumed.getPlayer()->getName(), u"あとから");
}

TEST_F(FloorStateTest, AnEmptyEnemyListIsACountOfZero) {
    kit.dungeon().getEnemyList().clear();
    const std::vector<uint8_t> bytes = write(kit.dungeon());
    CDungeon resumed;
    // The new dungeon starts with one entry, so the test fails if a count of zero merely adds
    // nothing instead of emptying the list.
    resumed.getEnemyList().emplace_back();
    ASSERT_TRUE(read(resumed, bytes));
    EXPECT_TRUE(resumed.getEnemyList().empty());
}

struct TokenCase {
    // Becomes the end of the test's name, where GoogleTest accepts only letters, digits and
    // underscores.
    const char* name;
    int32_t slot;
    // The token in the game data at the time of the read; the one in the file is kToken in each
    // case.
    int32_t currentToken;
    bool accepted;
};

// Each case runs on a floor of its own, built anew by the SetUp of FloorStateTest.
class FloorTokenTest : public FloorStateTest, public ::testing::WithParamInterface<TokenCase> {};

TEST_P(FloorTokenTest, IsCheckedForTheSavedSlotsOnly) {
    const std::vector<uint8_t> bytes = write(kit.dungeon());
    // Changed only after the write, so the file keeps 424242 while the game data holds the case's
    // value.
    data->setGlobalInt(CSaveDataController::kSuspendTokenInteger, GetParam().currentToken);
    CDungeon resumed;
    // Must be set before the read, as the slot decides whether the token is compared at all.
    resumed.setSaveSlotForResume(GetParam().slot);
    EXPECT_EQ(read(resumed, bytes), GetParam().accepted);
}

// Against 424242 in the file, slot 0 accepts 424242 and refuses 424243 and 0. Slot -1 is accepted
// even with 0, because no comparison is made.
INSTANTIATE_TEST_SUITE_P(Tokens, FloorTokenTest,
                         ::testing::Values(TokenCase{"SameToken", 0, kToken, true},
                                           TokenCase{"SavedAgainSince", 0, kToken + 1, false},
                                           TokenCase{"UsedUp", 0, 0, false},
                                           TokenCase{"DeveloperSlotSkipsTheCheck", -1, 0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FloorStateTest, AShortFileFailsWhereverItEnds) {
    const std::vector<uint8_t> bytes = write(kit.dungeon());
    // In the token, the floor block, the enemy list, the objects and the map.
    for (size_t length : {size_t{0}, size_t{3}, size_t{100}, size_t{4 + 3892 + 4 + 264}, bytes.size() / 2,
                          bytes.size() - 5, bytes.size() - 1}) {
        // A new dungeon for each length, so that a half-read floor does not carry over. Length 3
        // ends within the four-byte token; 4164 ends exactly after the first of two enemy entries,
        // where the count still promises another.
        CDungeon resumed;
        EXPECT_FALSE(read(resumed, bytes, length)) << length << " of " << bytes.size() << " bytes";
    }
}

TEST_F(FloorStateTest, AFloorWithoutItsPlayerIsNeitherWrittenNorRead) {
    std::vector<uint8_t> bytes = write(kit.dungeon());
    // The player id (after the token, the block, the enemy list and the turn counter) names no
    // actor.
    const size_t playerID = 4 + 3892 + 4 + 2 * 264 + 4;
    // Byte 4432, the lowest of the id. One changed byte is enough to make it match no actor that
    // was read.
    bytes[playerID] = 0x77;
    CDungeon resumed;
    EXPECT_FALSE(read(resumed, bytes));

    // The same rule on the writing side: without a player, serialize reports failure.
    kit.dungeon().setPlayer(nullptr);
    TvSerializer writer;
    EXPECT_FALSE(kit.dungeon().serialize(writer));
}

// The turn counter never stands below 1 in a written floor; a file that says otherwise is
// refused before the player's turn events are timed from it. The largest counter is kept.
TEST_F(FloorStateTest, ACraftedTurnCounterBelowOneIsRefused) {
    const std::vector<uint8_t> good = write(kit.dungeon());
    // After the token, the block, the enemy count and the two entries.
    const size_t counter = 4 + 3892 + 4 + 2 * 264;
    // The counter starts at byte 4428. Of the four values only INT32_MAX is accepted, which shows
    // the check is a lower bound and sets no upper one.
    for (const int32_t value : {0, -1, INT32_MIN, INT32_MAX}) {
        SCOPED_TRACE(value);
        std::vector<uint8_t> bytes = good;
        for (size_t i = 0; i < 4; ++i) {
            // Written lowest byte first. The cast to unsigned keeps the shift of a negative value
            // well defined: -1 gives four bytes of FF, INT32_MIN gives 00 00 00 80.
            bytes[counter + i] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
        }
        CDungeon resumed;
        ASSERT_EQ(read(resumed, bytes), value >= 1);
        if (value >= 1) {
            EXPECT_EQ(resumed.getTurnController()->getTurnCount(), value);
        }
    }
}

TEST_F(FloorStateTest, TextsReadFromAFileEndInsideTheirFields) {
    std::vector<uint8_t> bytes = write(kit.dungeon());
    // Every unit of the floor script path and of the first enemy's directory made 'A'.
    for (size_t unit = 0; unit < 128; ++unit) {
        // The path starts four bytes into the block, hence 4 for the token and 4 more. Only the
        // low byte of each unit is replaced; the high bytes stay as the writer left them.
        bytes[4 + 4 + 2 * unit] = 'A';
        bytes[4 + 3892 + 4 + 2 * unit] = 'A';
    }
    CDungeon resumed;
    ASSERT_TRUE(read(resumed, bytes));
    // All 128 units of the field were filled, leaving no terminator. The reader gives up the last
    // unit for one, so 127 remain and the text cannot run on into the next field.
    EXPECT_EQ(resumed.getFloorData().floorScriptPath.str(), std::u16string(127, u'A'));
    EXPECT_EQ(resumed.getEnemyList()[0].directory.str(), std::u16string(127, u'A'));
}

// The suspend cycle through the save files of a slot: saved, resumed once, then refused.
TEST_F(FloorStateTest, AResumeUsesTheStateUpAndASecondOneStartsAfresh) {
    Tavrin::Test::ScratchDirectory directory;
    auto settings = std::make_unique<CSettingDataManager>();
    // The path a refused resume falls back to; the second half of the test expects the recorder to
    // receive it.
    settings->getDungeonSetting().dungeonScriptPath.assign(u"Dungeon/T01/001.lua");
    CGameManager::getInstance()->setSettingData(std::move(settings));
    CGameSaveDataContext context;
    // Besides writing the floor file of slot 0, this stores a positive token and raises the
    // suspended flag in the game data.
    ASSERT_TRUE(CSaveDataController(context).saveDungeonData(0, kit.dungeon()));
    const std::filesystem::path floorFile = directory.path() / "c.bin001.bin";
    ASSERT_TRUE(std::filesystem::exists(floorFile));
    const int32_t token = data->getGlobalInt(CSaveDataController::kSuspendTokenInteger);
    EXPECT_GT(token, 0);
    EXPECT_EQ(data->getGlobalFlag(CSaveDataController::kSuspendedFlag), 1);

    // Shared by both resumes: still empty after the first, it proves that no fresh start was asked
    // for; the single entry after the second belongs to the refusal.
    CRecordingSetup setup;
    {
        // The scope ends the first resumed dungeon before the second attempt begins.
        CDungeon resumed;
        resumed.setFloorSetup(&setup);
        resumed.setSaveSlotForResume(0);
        ASSERT_TRUE(resumed.resumeFloor());
        EXPECT_EQ(resumed.getTurnController()->getTurnCount(), 321);
        EXPECT_EQ(resumed.getSerializeInfo(), nullptr);
    }
    // A successful resume uses up both halves of the state: the floor file is deleted and the
    // token in the game data becomes 0.
    EXPECT_FALSE(std::filesystem::exists(floorFile));
    EXPECT_EQ(data->getGlobalInt(CSaveDataController::kSuspendTokenInteger), 0);
    EXPECT_TRUE(setup.dungeons.empty());

    CDungeon again;
    again.setFloorSetup(&setup);
    again.setSaveSlotForResume(0);
    // A refused resume returns false but still gives the player somewhere to go, by starting the
    // dungeon named in the settings.
    EXPECT_FALSE(again.resumeFloor());
    EXPECT_EQ(setup.dungeons, (std::vector<std::u16string>{u"Dungeon/T01/001.lua"}));
    CGameManager::getInstance()->setSettingData(nullptr);
}

TEST(SerializeInfo, LooksUpTheFirstEntryOfAnIdActorsFirst) {
    Dungeon::Serialize::CSerializeInfo info;
    auto first = std::make_shared<Item::CItem>(1);
    // Two distinct objects with the same item id, so only their addresses tell them apart.
    auto second = std::make_shared<Item::CItem>(1);
    info.addItem(5, first);
    info.addItem(5, second);
    EXPECT_EQ(info.findItem(5), first);
    EXPECT_EQ(info.findCellObject(5), first.get());
    // The second entry is kept even though a lookup by id does not reach it: asked by address, it
    // still gives 5.
    EXPECT_EQ(info.getObjectId(second.get()), 5u);
    EXPECT_EQ(info.findCellObject(6), nullptr);
    EXPECT_EQ(info.findActor(5), nullptr);
    // Id 0 stands for no object, so a null pointer can be written as a number.
    EXPECT_EQ(info.getObjectId(nullptr), 0u);
}

} // namespace
} // namespace Fenmoor::Test
