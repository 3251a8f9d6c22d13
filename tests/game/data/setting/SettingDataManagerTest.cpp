// The scene hand-over blocks: their clearing, the meltdown outcome, the stored layout and the
// clearing table of scene changes.
#include "game/data/setting/SettingDataManager.h"

#include "engine/serialization/Serializer.h"
#include "game/scene/SceneHandOver.h"
#include "tests/support/RecordRoundTrip.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace Fenmoor;
using Tavrin::Serialization::TvSerializer;
using Tavrin::Test::recordBytes;

// A result block with every field set, the reserved bytes included.
CResultSetting filledResult() {
    // The values are chosen to differ from a cleared block: drawScreenShot is 0 because clearing
    // sets it to 1. The dead flag is not assigned here; the meltdown test expects setMeltdown to
    // set it.
    CResultSetting result;
    result.damageSourceName.assign(u"沼の大蛇");
    result.damageName.assign(u"締めつけ");
    result.lastFloorNumber = 12;
    result.lastFloorName.assign(u"霧の湿原 12F");
    result.cause.assign(u"力尽きた。");
    result.background.assign(u"Menu/Result/back.png");
    result.fullText.assign(u"全文");
    result.returned = 1;
    result.retired = 1;
    result.cleared = 1;
    result.clearBonus = 10'000;
    result.drawScreenShot = 0;
    result.nextScene = 9;
    result.reserved.fill(0x5A);
    return result;
}

TEST(SettingDataManager, ANewManagerHasOnlyTheDrawScreenShotFlagSet) {
    CSettingDataManager manager;
    CResultSetting expected{};
    expected.drawScreenShot = 1;
    EXPECT_EQ(recordBytes(manager.getResultSetting()), recordBytes(expected));
    // Comparing with a vector of zeros checks the size of each block as well as its content, so a
    // block that grows fails here too.
    EXPECT_EQ(recordBytes(manager.getDungeonSetting()), std::vector<uint8_t>(264, 0));
    EXPECT_EQ(recordBytes(manager.getADVSetting()), std::vector<uint8_t>(260, 0));
    EXPECT_EQ(recordBytes(manager.getMovieSetting()), std::vector<uint8_t>(260, 0));
    EXPECT_EQ(recordBytes(manager.getWorldMapSetting()), std::vector<uint8_t>(516, 0));
    EXPECT_EQ(manager.getResultRecordToShow(), nullptr);
}

// The comparison covers the whole block as bytes. The fields must return to their starting values,
// with drawScreenShot back at 1, while the reserved bytes keep their 0x5A pattern.
TEST(SettingDataManager, ClearingTheResultKeepsItsReservedBytes) {
    CResultSetting result = filledResult();
    result.clear();
    CResultSetting expected{};
    expected.drawScreenShot = 1;
    expected.reserved.fill(0x5A);
    EXPECT_EQ(recordBytes(result), recordBytes(expected));
}

// The outcome flags must not contradict each other: returned, retired and cleared fall from 1 to 0
// as dead becomes 1, and the bonus of 10,000 is lost. The cause and background are replaced, while
// the damage names and floor data still describe the run.
TEST(SettingDataManager, MeltdownSetsTheOutcomeAndKeepsTheOtherTexts) {
    CResultSetting result = filledResult();
    result.setMeltdown();
    EXPECT_EQ(result.returned, 0);
    EXPECT_EQ(result.retired, 0);
    EXPECT_EQ(result.cleared, 0);
    EXPECT_EQ(result.dead, 1);
    EXPECT_EQ(result.clearBonus, 0);
    EXPECT_EQ(result.cause.view(), u"核の炎に包まれた。");
    EXPECT_EQ(result.background.view(), u"Menu/Result/meltdown_back.png");
    EXPECT_EQ(result.damageSourceName.view(), u"沼の大蛇");
    EXPECT_EQ(result.damageName.view(), u"締めつけ");
    EXPECT_EQ(result.lastFloorName.view(), u"霧の湿原 12F");
    EXPECT_EQ(result.fullText.view(), u"全文");
    EXPECT_EQ(result.lastFloorNumber, 12);
    EXPECT_EQ(result.nextScene, 9);
}

TEST(SettingDataManager, BlocksRoundTripAsTheirImages) {
    Tavrin::Test::expectRecordRoundTrip(filledResult());
    CWorldMapSetting worldMap;
    worldMap.bootMode = 99;
    worldMap.previousDungeonScriptPath.assign(u"Dungeon/P99/00/00/001.lua");
    worldMap.nextDungeonScriptPath.assign(u"Dungeon/R99/00/00/001.lua");
    Tavrin::Test::expectRecordRoundTrip(worldMap);
}

TEST(SettingDataManager, SerializeWritesTheDungeonBlockTwiceAndReadsTheSecondCopy) {
    CSettingDataManager written;
    written.getDungeonSetting().resume = 1;
    written.getDungeonSetting().slot = -3;
    written.getDungeonSetting().dungeonScriptPath.assign(u"Dungeon/R99/00/00/001.lua");
    written.getADVSetting().nextScene = 8;
    written.getMovieSetting().movieFilePath.assign(u"Movie/op.ogv");
    written.getWorldMapSetting().bootMode = 1;
    written.getResultSetting() = filledResult();

    TvSerializer out;
    out.setMode(true);
    written.serialize(out);
    // The total is 3252 bytes, in the order dungeon, adventure, movie, world map, result, dungeon.
    // The check is an ASSERT because the offsets used below rely on these sizes.
    ASSERT_EQ(out.size(), 264u + 260 + 260 + 516 + 1688 + 264);
    const std::vector<uint8_t> dungeon = recordBytes(written.getDungeonSetting());
    EXPECT_TRUE(std::equal(dungeon.begin(), dungeon.end(), out.getBuffer().end() - 264));

    // A second copy that differs from the first wins.
    std::vector<uint8_t> bytes = out.getBuffer();
    const int32_t secondSlot = 7;
    // The second copy starts 264 bytes before the end, and its slot comes 4 bytes in, after
    // resume. The first copy still says -3, so reading 7 shows that the later copy overwrites the
    // earlier one.
    std::memcpy(bytes.data() + bytes.size() - 264 + 4, &secondSlot, 4); // the second copy's slot
    TvSerializer in;
    in.getBuffer() = bytes;
    in.setMode(false);
    CSettingDataManager read;
    read.serialize(in);
    EXPECT_FALSE(in.hasFailed());
    EXPECT_EQ(read.getDungeonSetting().slot, 7);
    EXPECT_EQ(read.getDungeonSetting().dungeonScriptPath.view(), u"Dungeon/R99/00/00/001.lua");
    EXPECT_EQ(read.getADVSetting().nextScene, 8);
    EXPECT_EQ(read.getMovieSetting().movieFilePath.view(), u"Movie/op.ogv");
    EXPECT_EQ(read.getWorldMapSetting().bootMode, 1);
    EXPECT_EQ(recordBytes(read.getResultSetting()), recordBytes(filledResult()));
}

// A crafted save must never hand the result scene an address.
TEST(SettingDataManager, TheRecordToShowIsNeitherSavedNorLoaded) {
    CSettingDataManager manager;
    const auto* record = reinterpret_cast<const CResultInfo*>(&manager);
    // The shared pointer is built with an empty owner, so it carries the address without owning or
    // deleting anything. The address is really the manager's own and serves only for comparison;
    // it must not be dereferenced as a result record.
    manager.setResultRecordToShow(std::shared_ptr<const CResultInfo>(std::shared_ptr<void>(), record));
    manager.getResultSetting().recordToShowSlot = 0xDEADBEEF;

    TvSerializer out;
    out.setMode(true);
    manager.serialize(out);
    // Starting at 1 makes sure that the 0 expected below comes from the buffer.
    uint32_t slot = 1;
    // The result block starts at 264 + 260 + 260 + 516 = 1300, and the slot is 1556 bytes into it,
    // at 2856. It must be written as 0 although memory holds 0xDEADBEEF.
    std::memcpy(&slot, out.getBuffer().data() + 264 + 260 + 260 + 516 + 1556, 4);
    EXPECT_EQ(slot, 0u);
    EXPECT_EQ(manager.getResultRecordToShow(), record) << "saving leaves the in-memory reference";

    std::vector<uint8_t> bytes = out.getBuffer();
    const uint32_t crafted = 0x12345678;
    std::memcpy(bytes.data() + 264 + 260 + 260 + 516 + 1556, &crafted, 4);
    TvSerializer in;
    in.getBuffer() = bytes;
    in.setMode(false);
    // Reading goes into the same manager, which still holds the reference set above. Loading must
    // therefore both ignore the number in the bytes and drop the old reference.
    manager.serialize(in);
    EXPECT_EQ(manager.getResultSetting().recordToShowSlot, 0u);
    EXPECT_EQ(manager.getResultRecordToShow(), nullptr);
}

TEST(SettingDataManager, EnteringASceneClearsWhatTheSceneTableSays) {
    CSettingDataManager manager(Scene::makeSceneHandOverClearing());
    // Gives each block a non-zero value and the record a non-null address, so a zero or null
    // afterwards can only come from clearing. It runs again before each case because an earlier
    // scene may have cleared some of them.
    const auto fill = [&manager] {
        manager.getDungeonSetting().slot = 1;
        manager.getADVSetting().nextScene = 2;
        manager.getMovieSetting().nextScene = 3;
        manager.getWorldMapSetting().bootMode = 4;
        manager.getResultSetting().lastFloorNumber = 5;
        manager.setResultRecordToShow(std::shared_ptr<const CResultInfo>(
            std::shared_ptr<void>(), reinterpret_cast<const CResultInfo*>(&manager)));
    };
    struct Case {
        int32_t scene;
        bool sceneBlocksCleared;
        bool resultCleared;
    };
    // The cases cover three results: Movie and Result keep everything, Adventure clears the four
    // scene blocks but keeps the result, and Title clears both groups.
    for (const Case c : {Case{Scene::Movie, false, false}, Case{Scene::Result, false, false},
                         Case{Scene::Adventure, true, false}, Case{Scene::Title, true, true}}) {
        fill();
        manager.onSceneEntered(c.scene);
        // Comparing the zero test with the expected flag checks both directions: where the flag is
        // false, the filled value must have survived. The record reference follows the result
        // block, not the scene blocks.
        EXPECT_EQ(manager.getDungeonSetting().slot == 0, c.sceneBlocksCleared) << c.scene;
        EXPECT_EQ(manager.getADVSetting().nextScene == 0, c.sceneBlocksCleared) << c.scene;
        EXPECT_EQ(manager.getMovieSetting().nextScene == 0, c.sceneBlocksCleared) << c.scene;
        EXPECT_EQ(manager.getWorldMapSetting().bootMode == 0, c.sceneBlocksCleared) << c.scene;
        EXPECT_EQ(manager.getResultSetting().lastFloorNumber == 0, c.resultCleared) << c.scene;
        EXPECT_EQ(manager.getResultRecordToShow() == nullptr, c.resultCleared) << c.scene;
    }
}

} // namespace
