/*
 * Saves a filled game through CGameSerializer into memory, loads the bytes back and saves again,
 * expecting the same payload. The fixture owns the records and settings and hands them, with the
 * game data held by the game manager, to each serializer through one CParts, whose callbacks count
 * the word tree work. Other tests change bytes at offsets they find by searching the payload, or
 * cut it short, and expect the load to fail or the value to be corrected. The last one goes
 * through the slot file and the save-codec program.
 */
#include "game/data/serializer/GameSerializer.h"

#include "game/actor/Player.h"
#include "game/data/game/CutInPaths.h"
#include "game/data/game/GameDataManager.h"
#include "game/data/record/RecordManager.h"
#include "game/data/save/SaveDataController.h"
#include "game/data/serializer/GameSaveDataContext.h"
#include "game/data/setting/SettingDataManager.h"
#include "game/item/Autocomp.h"
#include "game/item/Item.h"
#include "game/item/Sign.h"
#include "tests/game/data/serializer/SerializerFixture.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/ScratchDirectory.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace Fenmoor::Test {
namespace {

using Tavrin::Serialization::TvSerializer;

// Not among the built-in rankings, so a load has to add a list for it rather than fill one that
// exists.
constexpr const char16_t* kExtraDungeon = u"Dungeon/Extra/001.lua";

// The offset of the first byte where the two payloads differ.
size_t firstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    // Gives a.size() when the payloads are equal, and also when b merely continues a; where that
    // matters, the sizes are compared as well.
    return static_cast<size_t>(std::mismatch(a.begin(), a.end(), b.begin(), b.end()).first - a.begin());
}

// Takes the payload by value, so the caller's copy stays whole for the next case. The four bytes
// from offset on must lie inside it; callers check the offsets they searched for.
std::vector<uint8_t> withU32(std::vector<uint8_t> bytes, size_t offset, uint32_t value) {
    std::memcpy(bytes.data() + offset, &value, 4);
    return bytes;
}

// The offset just past the nth (0-based) occurrence of the UTF-16 text with its terminator.
size_t afterText(const std::vector<uint8_t>& bytes, const std::u16string& text, int occurrence) {
    std::vector<uint8_t> needle;
    // The terminator is part of the needle, so a longer text that only begins the same way does
    // not match. Units are laid out low byte first, as in the payload.
    for (char16_t unit : text + u'\0') {
        needle.push_back(static_cast<uint8_t>(unit & 0xff));
        needle.push_back(static_cast<uint8_t>(unit >> 8));
    }
    auto at = bytes.begin();
    for (int i = 0; i <= occurrence; ++i) {
        // Later rounds start one byte past the last match, or the same place would be found again.
        // A missing occurrence gives bytes.size(), which the caller rules out with an ASSERT.
        at = std::search(i == 0 ? at : at + 1, bytes.end(), needle.begin(), needle.end());
        if (at == bytes.end()) {
            return bytes.size();
        }
    }
    return static_cast<size_t>(at - bytes.begin()) + needle.size();
}

class GameSerializerTest : public SerializerFixture {
protected:
    void SetUp() override {
        SerializerFixture::SetUp();
        auto owned = std::make_unique<CGameDataManager>();
        data = owned.get();
        CGameManager::getInstance()->setGameData(std::move(owned));
        // Each test starts from new-game data, and the parts are filled in only once that data
        // exists.
        data->reset();
        parts.gameData = data;
        parts.records = &records;
        parts.settings = &settings;
        // A fixed scene id, expected in global integer 17 after a save.
        parts.currentSceneID = [] { return 42; };
        // The counters take the place of the real word tree work, so a test can tell a rebuild,
        // asked for by a save, from a reload, asked for by a load.
        parts.rebuildWordTree = [this] { ++wordTreeRebuilds; };
        parts.reloadWordTree = [this] { ++wordTreeReloads; };
    }
    void TearDown() override {
        CGameManager::getInstance()->setGameData(nullptr);
        SerializerFixture::TearDown();
    }

    // Every part of the payload away from its new-game value.
    void fillEverything() {
        Record::UnlockFlags unlocks{};
        // Sets the first and last bits of byte 3; the first is flag 3 * 8 = 24, which is looked up
        // after the load.
        unlocks[3] = 0x81;
        records.setUnlockFlags(unlocks);
        data->setGlobalFlag(518, 1);
        data->setGlobalInt(600, -5);
        data->setGlobalFloat(7, 2.5f);
        data->setShrineMoney(777);
        data->setDefeatCount(3);
        CResultInfo result;
        result.valid = 1;
        result.score = 900;
        data->addResultToRanking(result, kExtraDungeon);
        data->collectCutIn(kCutInPaths[2]);
        // A path outside the built-in table, next to one inside it. After the load the flags must
        // number one more than the table has.
        data->collectCutIn(u"CutIn/ZZZZ.png");
        data->collectItem(100, 1);
        data->useItem(300, 1);
        data->setRecipeFlag(9, true);
        data->setAttained(kBuiltInDungeons[0].path, 1);
        data->setAttainedFloorNumber(kBuiltInDungeons[0].path, 12);
        data->setPlayerMoney(54321);
        Item::CUnidentifiedItemInfo info;
        info.setItemID(300);
        info.setUnidentifiedName(u"あおいくすり");
        data->getUnidentifiedItemMap().insert(300, info);
        data->getExploredFloors().push_back(u"Dungeon/T01/002.lua");
        data->setTotalKillCount(66);

        Actor::CPlayer& player = *data->getPlayerObject();
        player.setName(u"ミオ");
        auto bag = makeItem(200);
        auto goods = makeItem(100);
        // The nesting is built from the inside out: a sign on the goods, the goods in the bag, the
        // bag in the player's list.
        goods->addSign(makeSign(68).get(), true);
        bag->pushItemIntoItemList(goods);
        bag->setMainSign(makeSign(18).get(), true);
        player.addItem(makeItem(300));
        player.addItem(bag);
        // Index 0 is the item added first, and -1 leaves the other two places empty. The indices
        // refer to the list, so the items are added beforehand.
        player.setEquippedIndices(0, -1, -1);
        player.getConditionController().setEnableAction(false);

        auto stored = makeItem(300);
        // A recognisable id that the damage test searches for in the payload to find this item's
        // record.
        stored->setUniqueID(0xABCDEF01);
        data->getStorageItemList(2)->push_back(stored);
        data->getStorageItemList(13)->push_back(makeItem(200));
        auto nonPlain = makeItem(100);
        // Such an item is left out by the save, so list 8 comes back empty although it holds one
        // item now.
        nonPlain->getItemStatus().setUseIfTaken(true);
        data->getStorageItemList(8)->push_back(nonPlain);

        settings.getDungeonSetting().dungeonScriptPath.assign(u"Dungeon/T01/001.lua");
        settings.getResultSetting().cause.assign(u"ころばされた");
    }

    std::vector<uint8_t> save() {
        TvSerializer writer;
        // Uses the non-fatal check because the function returns a value. A save is not free of
        // effects: it stores the scene id in the game data and calls the rebuild.
        EXPECT_TRUE(CGameSerializer(parts).serialize(writer));
        return writer.getBuffer();
    }
    bool load(const std::vector<uint8_t>& payload, size_t length = SIZE_MAX) {
        TvSerializer reader;
        // The payload is handed over up to length only; the default stands for all of it.
        startReading(reader, payload, length);
        return CGameSerializer(parts).deserialize(reader);
    }

    CGameDataManager* data = nullptr;
    Record::RecordManager records;
    CSettingDataManager settings;
    CGameSerializer::CParts parts;
    int wordTreeRebuilds = 0;
    int wordTreeReloads = 0;
};

TEST_F(GameSerializerTest, AFullGameDataSavedLoadedAndSavedAgainGivesTheSamePayload) {
    fillEverything();
    const std::vector<uint8_t> first = save();
    EXPECT_EQ(data->getGlobalInt(17), 42) << "the scene current at the save";
    EXPECT_EQ(wordTreeRebuilds, 1);
    EXPECT_EQ(wordTreeReloads, 0);

    // Everything changed before the load is replaced by the payload.
    data->setPlayerMoney(1);
    // The values are moved away from the saved ones, so that a load that skipped them would not
    // pass by chance.
    data->setGlobalInt(600, 0);
    records.setUnlockFlags({});
    settings.getDungeonSetting().dungeonScriptPath.assign(u"x");
    ASSERT_TRUE(load(first));
    EXPECT_EQ(wordTreeRebuilds, 1);
    EXPECT_EQ(wordTreeReloads, 1) << "the tree holds the loaded game's words";

    EXPECT_EQ(data->getPlayerMoney(), 54321u);
    EXPECT_EQ(data->getGlobalInt(600), -5);
    EXPECT_TRUE(records.isUnlock(3 * 8));
    ASSERT_NE(data->getScoreAttackRankingList(kExtraDungeon), nullptr) << "a ranking not built in is added";
    EXPECT_EQ((*data->getScoreAttackRankingList(kExtraDungeon))[0].score, 900);
    EXPECT_TRUE(data->getCutInFlag(u"CutIn/ZZZZ.png"));
    EXPECT_TRUE(data->getCutInFlag(kCutInPaths[2]));
    EXPECT_EQ(data->getCutInFlags().size(), kCutInPaths.size() + 1);
    EXPECT_EQ(data->findAttainedDungeonInfo(kBuiltInDungeons[0].path)->attainedFloorNumber, 12u);
    ASSERT_NE(data->findUnidentifiedItemInfo(300), nullptr);
    EXPECT_TRUE(data->isExploredFloor(u"Dungeon/T01/002.lua"));
    EXPECT_EQ(data->getTotalKillCount(), 66u);
    const Actor::CPlayer& player = *data->getPlayerObject();
    EXPECT_EQ(player.getName(), u"ミオ");
    ASSERT_EQ(player.getItemList().size(), 2u);
    EXPECT_EQ(player.getItemList()[1]->getItemList().size(), 1u);
    // The equipped weapon must be the very object in the loaded list, not a second copy of it.
    EXPECT_EQ(player.getEquippedWeaponItem(), player.getItemList()[0].get());
    EXPECT_EQ(data->getStorageItemList(2)->size(), 1u);
    EXPECT_EQ(data->getStorageItemList(8)->size(), 0u) << "the use-when-taken item was not saved";
    EXPECT_EQ(settings.getDungeonSetting().dungeonScriptPath.str(), u"Dungeon/T01/001.lua");
    EXPECT_EQ(settings.getResultSetting().cause.str(), u"ころばされた");

    // The two saves can agree because the item left out of list 8 was already missing from the
    // first payload.
    const std::vector<uint8_t> again = save();
    EXPECT_EQ(again.size(), first.size());
    EXPECT_EQ(firstDifference(again, first), first.size()) << "saved again after the load";
}

// A script may add the words of an item the player has not collected (Game.Autocomp.insert);
// saving used to empty the tree before rebuilding it, and those words were lost.
TEST_F(GameSerializerTest, SavingKeepsTheWordsAScriptAddedAndLoadingDropsThem) {
    Autocomp::CWordTree& tree = *CGameManager::getInstance()->getRadixTree();
    // The tree belongs to the game and is shared with other tests, so it is emptied before and
    // after.
    tree.clear();
    // The word is filed under its reading: the prefix かい of かいふくやく finds 回復薬.
    Autocomp::insertWord(tree, 10, 0, u"かいふくやく", u"回復薬");
    const std::vector<std::u16string> added{u"回復薬"};

    TvSerializer writer;
    // Uses the game's own parts instead of the fixture's, since the counting callbacks would leave
    // the tree untouched.
    ASSERT_TRUE(CGameSerializer(CGameSerializer::partsOfTheGame()).serialize(writer));
    EXPECT_EQ(Autocomp::searchPrefix(tree, u"かい", 10), added);

    TvSerializer reader;
    startReading(reader, writer.getBuffer(), SIZE_MAX);
    ASSERT_TRUE(CGameSerializer(CGameSerializer::partsOfTheGame()).deserialize(reader));
    EXPECT_TRUE(Autocomp::searchPrefix(tree, u"かい", 10).empty()) << "a loaded game has only its own words";
    tree.clear();
}

TEST_F(GameSerializerTest, MoneyAboveTheCapInAFileReadsAs999999) {
    data->setPlayerMoney(111111);
    // The field is found by comparing two saves that differ only in money: 111111 ends in byte 07
    // and 222222 in 0E, so the first difference is the lowest byte of the number.
    const std::vector<uint8_t> a = save();
    data->setPlayerMoney(222222);
    const size_t money = firstDifference(a, save());
    ASSERT_LT(money, a.size());
    // 1,500,000 is written over the saved amount; the load succeeds and lowers it to 999,999
    // instead of refusing the file.
    ASSERT_TRUE(load(withU32(a, money, 1'500'000)));
    EXPECT_EQ(data->getPlayerMoney(), 999999u);
}

TEST_F(GameSerializerTest, ABadOrShortPayloadFailsTheLoad) {
    fillEverything();
    const std::vector<uint8_t> payload = save();
    // Just past the second occurrence of the default player directory lies the actor type, which
    // two of the cases overwrite.
    const size_t playerType = afterText(payload, CGameDataManager::kDefaultPlayerDirectory, 1);
    // The stored weapon's record: its unique id, then its item id.
    const uint32_t storedUniqueID = 0xABCDEF01;
    const auto* idBytes = reinterpret_cast<const uint8_t*>(&storedUniqueID);
    // The item id follows the four bytes of the unique id. If the search finds nothing, the sum
    // lands beyond the end and the ASSERT below stops the test.
    const size_t storedItemID =
        static_cast<size_t>(std::search(payload.begin(), payload.end(), idBytes, idBytes + 4) -
                            payload.begin()) +
        4;
    ASSERT_LT(playerType, payload.size());
    ASSERT_LT(storedItemID, payload.size());

    // A storage item that has become use-when-taken in the file.
    std::vector<uint8_t> nonPlainStored = payload;
    // The flag lies 304 bytes past the start of the item id, so this offset moves with any change
    // to the item's record.
    nonPlainStored[storedItemID + 4 + 7 + 293] = 1;

    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    // Each case damages one place of an otherwise good payload, so a load that succeeds points to
    // the one check that is missing.
    const std::vector<Case> cases = {
        {"actor type 4", withU32(payload, playerType, 4)},
        {"the player as an enemy", withU32(payload, playerType, 3)},
        {"unknown stored item id", withU32(payload, storedItemID, 999)},
        {"non-plain stored item", nonPlainStored},
        {"ranking count beyond the bytes left", withU32(payload, 96 + 4 + 1024 * 9 + 8, 1000)},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(load(c.bytes)) << c.name;
    }
    // The cuts run from an empty payload to one that lacks only its last byte; even that byte is
    // required.
    for (size_t length : {size_t{0}, size_t{95}, size_t{5000}, size_t{500'000}, playerType + 100,
                          payload.size() - 300, payload.size() - 1}) {
        EXPECT_FALSE(load(payload, length)) << "cut at " << length << " of " << payload.size();
    }
    // The untouched payload still loads, so the failures above come from the damage, and a failed
    // load does not stop a later good one.
    EXPECT_TRUE(load(payload));
}

TEST_F(GameSerializerTest, TheSecondCopyOfTheDungeonBlockWins) {
    settings.getDungeonSetting().dungeonScriptPath.assign(u"A");
    std::vector<uint8_t> payload = save();
    CDungeonSetting second;
    second.dungeonScriptPath.assign(u"B");
    second.slot = 3;
    // The payload ends with the raw bytes of a dungeon setting. Overwriting just those leaves the
    // earlier copy at "A", so reading "B" and slot 3 shows that the later one is used.
    std::memcpy(payload.data() + payload.size() - sizeof second, &second, sizeof second);
    ASSERT_TRUE(load(payload));
    EXPECT_EQ(settings.getDungeonSetting().dungeonScriptPath.str(), u"B");
    EXPECT_EQ(settings.getDungeonSetting().slot, 3);
}

// The save slot as the game writes it, decoded by the maintainer's program to the payload the
// serializer made, and loaded back by the game.
TEST_F(GameSerializerTest, ASaveTheGameWroteDecodesToItsPayloadAndLoadsBack) {
    Tavrin::Test::ScratchDirectory directory;
    fillEverything();
    CGameSaveDataContext context(parts);
    ASSERT_TRUE(CSaveDataController(context).saveGameData(0));
    // Saved right after the slot file from the same state, this is the payload the decoded file
    // must equal.
    const std::vector<uint8_t> payload = save();

    const std::string dir = directory.path().string() + "/";
    const Tavrin::Test::ProgramRun decoded = Tavrin::Test::runProgram(
        Tavrin::Test::toolPath("save-codec") + " decode " + dir + "c.bin000.bin " + dir + "payload.bin");
    ASSERT_EQ(decoded.status, 0) << decoded.out;
    EXPECT_EQ(directory.read("payload.bin"), payload);

    // Money and name are cleared first, so the values checked below have to come from the slot
    // file.
    data->setPlayerMoney(0);
    data->getPlayerObject()->setName(u"");
    ASSERT_TRUE(CSaveDataController(context).loadGameData(0));
    EXPECT_EQ(data->getPlayerMoney(), 54321u);
    // Built from the player's name: ミオ followed by モドキ. It shows that the name was restored after
    // being emptied.
    EXPECT_EQ(data->getImitatorName(), u"ミオモドキ");
    const std::vector<uint8_t> again = save();
    EXPECT_EQ(firstDifference(again, payload), payload.size()) << "saved again after the load";
}

} // namespace
} // namespace Fenmoor::Test
