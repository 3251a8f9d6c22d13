// The result record: its byte image when filled from a run, the score, copying, cut texts and
// the stored record that touches no ranking.
#include "game/data/game/ResultInfo.h"

#include "game/actor/Player.h"
#include "game/core/manager/GameManager.h"
#include "game/data/game/GameDataManager.h"
#include "game/data/setting/SettingBlocks.h"
#include "game/item/UnidentifiedItemInfo.h"
#include "tests/support/FloorKit/FloorKit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace Fenmoor::Test {
namespace {

constexpr const char* kSetupScript = "function setActor(a) end\nfunction setup() end\n";
constexpr const char16_t* kDungeon = u"Dungeon/T01/001.lua";

// Copies the whole object, padding included, so comparing two images also compares the gaps
// between fields, such as bytes 1 to 3 between the valid flag and the score.
std::vector<uint8_t> bytesOf(const CResultInfo& record) {
    std::vector<uint8_t> bytes(sizeof(CResultInfo));
    std::memcpy(bytes.data(), &record, bytes.size());
    return bytes;
}

// The offset counts bytes and is not checked against the image size. Going through memcpy lets any
// offset be written, whatever the alignment of T.
template <typename T> void put(std::vector<uint8_t>& image, size_t offset, const T& value) {
    std::memcpy(image.data() + offset, &value, sizeof(T));
}

// No terminator is written: the zeros already in the image end the text. The offset is in bytes
// while the text counts 16-bit units, so two characters such as ミナ fill four bytes.
void putText(std::vector<uint8_t>& image, size_t offset, std::u16string_view text) {
    std::memcpy(image.data() + offset, text.data(), text.size() * sizeof(char16_t));
}

// Gives each test fresh game data in the global CGameManager, a player to equip, and a cleared
// setting. A test fills those in first and then calls run() to bundle them for fillFromRun.
class ResultInfoTest : public ::testing::Test {
protected:
    void SetUp() override {
        kit.scripts().add(u"Actor/Player/PLYR/setup.lua", kSetupScript);
        kit.scripts().add(u"Actor/Player/PLYR/actor.lua", "\n");
        auto owned = std::make_unique<CGameDataManager>();
        // The raw pointer is taken before ownership moves to the manager, and it stays usable
        // until TearDown replaces the game data.
        data = owned.get();
        CGameManager::getInstance()->setGameData(std::move(owned));
        data->reset();
        setting.clear();
    }
    // The manager outlives the fixture, so the game data is dropped here, while the kit member
    // still exists.
    void TearDown() override { CGameManager::getInstance()->setGameData(nullptr); }

    Actor::CPlayer& player() { return *data->getPlayerObject(); }

    // A carried item of the type, worth `price`.
    std::shared_ptr<CFakeItem> carry(int32_t type, const std::u16string& name, int32_t price = 0) {
        // The ID follows from the type alone, 10001 for type 10, so two carried items of one type
        // share an ID and differ just in name and price.
        auto item = kit.makeItem(static_cast<uint32_t>(type * 1000 + 1));
        item->setItemType(type);
        item->setName(name);
        item->getItemStatus().setPrice(price);
        player().addItem(item);
        return item;
    }

    // With a null recordToShow the record is built from the live run; with a stored record,
    // fillFromRun copies that one instead.
    CRunEnd run(const CResultInfo* recordToShow = nullptr) {
        return CRunEnd{setting, recordToShow, *data, kDungeon, std::nullopt};
    }
    // The lookup gives null until the dungeon has a ranking, so this may be called only after a
    // result was added for kDungeon.
    const CResultRanking::List& scores() { return *data->getScoreAttackRankingList(kDungeon); }

    CFloorKit kit{{"..."}};
    CGameDataManager* data = nullptr;
    CResultSetting setting;
};

TEST_F(ResultInfoTest, ARecordFilledFromARunHasTheBytesOfTheFileFormat) {
    player().setName(u"ミナ");
    player().getActorStatus().setLevel(7);
    auto sword = carry(2, u"古い剣", 120);
    carry(10, u"薬", 30);
    // The arguments are positions in the carried item list, weapon first and amulet last, and -1
    // leaves a slot empty.
    player().setEquippedIndices(0, -1, -1);
    data->setPlayerMoney(450);
    data->setReplayCounter(3600);
    setting.damageSourceName.assign(u"オオネズミ");
    setting.damageName.assign(u"かみつき");
    setting.lastFloorNumber = 3;
    setting.lastFloorName.assign(u"灰の坑道");
    setting.cause.assign(u"力尽きた。");
    setting.background.assign(u"Menu/Result/back.png");
    setting.fullText.assign(u"全文");
    setting.dead = 1;
    setting.drawScreenShot = 1;
    setting.clearBonus = 5;

    CResultInfo record;
    CRunEnd end = run();
    end.elapsedSeconds = 12.5f;
    EXPECT_FALSE(record.fillFromRun(end));

    // Starting from zeros means that each field not written below, such as the shield and amulet
    // texts and the reserved tail, is expected to be zero.
    std::vector<uint8_t> image(sizeof(CResultInfo), 0);
    image[0] = 1;                                                // valid
    // Each floor below the first is worth 5000, and money, bonus and the prices of carried items
    // are added: 10000 + 450 + 5 + 120 + 30 = 10605.
    put(image, 4, int32_t{(3 - 1) * 5000 + 450 + 5 + 120 + 30}); // score
    put(image, 8, int32_t{450});                                 // money
    putText(image, 12, player().getName(false, true));
    // The status block is embedded as it is: 268 + 552 = 820, where the next text begins. A change
    // in its size would shift the fields after it.
    std::memcpy(image.data() + 268, &player().getActorStatus(), 552);
    // Text fields here are 256 bytes apart, room for 127 units and a terminator: 820, 1076, 1332,
    // 1588.
    putText(image, 820, u"オオネズミ");
    putText(image, 1076, u"かみつき");
    putText(image, 1332, sword->getDisplayName(true));
    putText(image, 1588, sword->getSignListText(true, u"\n<#100.0:POSX>"));
    image[8247] = 1; // dead
    image[8248] = 1; // draw the screenshot
    // The number starts at 8252 because an int32_t needs an address divisible by four; bytes 8249
    // to 8251 are padding and must be zero.
    put(image, 8252, int32_t{3});
    putText(image, 8256, u"灰の坑道");
    putText(image, 8512, u"力尽きた。");
    putText(image, 8768, u"Menu/Result/back.png");
    putText(image, 9024, u"全文");
    put(image, 9280, 12.5f);
    put(image, 9284, int32_t{3600});
    EXPECT_EQ(bytesOf(record), image);
    EXPECT_EQ(player().getName(false, true), u"<1:COLOR>ミナ</COLOR>") << "the coloured name";

    ASSERT_TRUE(scores()[0].isValid()) << "the record went into its dungeon's ranking";
    EXPECT_EQ(bytesOf(scores()[0]), image);
}

TEST_F(ResultInfoTest, TheEquipmentIsIdentifiedSoTheRecordKeepsItsTrueName) {
    auto charm = carry(6, u"護符");
    Item::CUnidentifiedItemInfo info;
    info.setItemID(static_cast<int32_t>(charm->getItemID()));
    info.setUnidentified(true);
    info.setUnidentifiedName(u"謎の護符");
    // Being unidentified is held in two places, the map entry for the item ID and the item's own
    // status. Both are set here, and filling the record has to leave the item identified.
    data->getUnidentifiedItemMap().insert(charm->getItemID(), info);
    charm->getItemStatus().setUnidentified(true);
    player().setEquippedIndices(-1, -1, 0);

    CResultInfo record;
    record.fillFromRun(run());
    EXPECT_FALSE(charm->getUnidentified());
    EXPECT_FALSE(charm->getItemStatus().getUnidentified());
    EXPECT_EQ(record.amuletName.view(), charm->getDisplayName(true));
    // 謎 occurs in the made-up name but not in the true one, so finding it would show that the
    // wrong name was stored.
    EXPECT_EQ(record.amuletName.view().find(u"謎"), std::u16string_view::npos);
    EXPECT_TRUE(record.weaponName.empty() && record.weaponSigns.empty());
    EXPECT_TRUE(record.shieldName.empty() && record.shieldSigns.empty());
}

TEST_F(ResultInfoTest, TheScoreIsHeldBetweenZeroAndTheLargestInteger) {
    struct Case {
        const char* name;
        int32_t floor;
        int64_t money;
        int32_t bonus;
        std::vector<int32_t> prices;
        int32_t score;
    };
    const int32_t kMax = std::numeric_limits<int32_t>::max();
    // Floor five gives 4 * 5000 + 300 = 20300. Floor zero would give -5000 and is raised to 0. The
    // sums with kMax only come out right when they are added in more than 32 bits before the limit
    // is applied.
    const std::vector<Case> cases = {
        {"floor one and nothing", 1, 0, 0, {}, 0},
        {"floor zero and nothing is not negative", 0, 0, 0, {}, 0},
        {"floor five with money", 5, 300, 0, {}, 20300},
        {"the R30 bonus", 1, 0, 10000, {}, 10000},
        {"every carried item's price", 2, 0, 0, {100, 250}, 5350},
        {"a negative bonus below zero", 1, 10, -500, {}, 0},
        {"a bonus and prices past 32 bits", 99, 999999, kMax, {kMax, kMax}, kMax},
        {"the lowest bonus", 1, 0, std::numeric_limits<int32_t>::min(), {}, 0},
    };
    for (const Case& c : cases) {
        // Items carried over from the case before would add their prices to this score.
        player().getItemList().clear();
        for (int32_t price : c.prices) {
            carry(10, u"薬", price);
        }
        data->setPlayerMoney(c.money);
        CResultInfo record;
        // computeScore takes the floor from the record itself, so it has to be set first; money
        // and prices come from the game data.
        record.lastFloorNumber = c.floor;
        EXPECT_EQ(record.computeScore(c.bonus, *data), c.score) << c.name;
    }
}

TEST_F(ResultInfoTest, TextsLongerThanTheirFieldsAreCutBeforeTheTerminator) {
    player().setName(std::u16string(200, u'名'));
    auto sword = carry(2, std::u16string(200, u'剣'));
    player().setEquippedIndices(0, -1, -1);
    CResultInfo record;
    record.fillFromRun(run());
    // The stored name begins with <1:COLOR>, which takes 9 of the 127 units and leaves 118 for the
    // name.
    EXPECT_EQ(record.playerName.length(), 127u);
    EXPECT_EQ(record.playerName.data()[127], u'\0');
    EXPECT_EQ(record.weaponName.length(), 127u);
    EXPECT_EQ(record.weaponName.view(), sword->getDisplayName(true).substr(0, 127));
}

TEST_F(ResultInfoTest, AStoredRecordIsCopiedWholeAndAddsNoRankingEntry) {
    CResultInfo stored;
    stored.valid = 1;
    stored.score = 777;
    stored.playerName.assign(u"記録");
    // This is the last byte of the record, so the comparison below fails if the copy stops short.
    stored.reserved[511] = 9;
    stored.elapsedSeconds = 4.0f;
    setting.lastFloorNumber = 40; // never read
    const size_t rankings = data->getRankings().size();

    CResultInfo record;
    EXPECT_TRUE(record.fillFromRun(run(&stored)));
    EXPECT_EQ(bytesOf(record), bytesOf(stored));
    // Null shows that no ranking was even created for the path, which is more than finding an
    // empty one.
    EXPECT_EQ(data->getScoreAttackRankingList(kDungeon), nullptr);
    EXPECT_EQ(data->getRankings().size(), rankings);
}

TEST_F(ResultInfoTest, CopyingKeepsEveryByteAndARecordCopiedIntoItselfIsUnchanged) {
    CResultInfo record;
    record.valid = 1;
    record.score = 12;
    record.status.setLevel(4);
    record.causeText.assign(u"長い理由");
    // Bytes a stored file left behind a terminator are copied too.
    auto* units = const_cast<char16_t*>(record.causeText.data());
    // Index 100 lies far behind the terminator of the four-character text, so a copy that stopped
    // at the terminator would lose it.
    units[100] = u'x';
    record.reserved.fill(0xAB);
    const std::vector<uint8_t> image = bytesOf(record);

    CResultInfo copy;
    copy = record;
    EXPECT_EQ(bytesOf(copy), image);
    CResultInfo& self = record;
    // Going through a reference makes source and target the same object; an assignment that
    // cleared its target first would wipe the record.
    record = self;
    EXPECT_EQ(bytesOf(record), image);
}

} // namespace
} // namespace Fenmoor::Test
