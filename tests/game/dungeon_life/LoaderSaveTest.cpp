// The floor's auto-save and its resume run on the dungeon's loader while the game thread keeps
// running the loading screen. The game data is shared between the two: only the loading state,
// which touches no game data, may run meanwhile.
#include "engine/serialization/Serializer.h"
#include "game/core/manager/FrameLock.h"
#include "game/core/manager/GameManager.h"
#include "game/data/game/GameDataManager.h"
#include "game/data/save/SaveDataContext.h"
#include "game/data/save/SaveDataController.h"
#include "game/data/save/SaveFolderRecord.h"
#include "game/dungeon/Dungeon.h"
#include "tests/support/FloorKit/DungeonStart.h"
#include "tests/support/ScratchDirectory.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace {

using Fenmoor::CGameDataManager;
using Fenmoor::CGameManager;
using Fenmoor::CSaveDataController;
using Fenmoor::Dungeon::CDungeon;
using Tavrin::Serialization::TvSerializer;
using namespace std::chrono_literals;

// The suspend globals and the money of the installed game data, stored as a save would.
class CGameDataSaveContext final : public Fenmoor::ISaveDataContext {
public:
    explicit CGameDataSaveContext(CGameDataManager& data) : m_data(data) {}

    bool serializeGameData(TvSerializer& s) override {
        // Money, token and flag go out in this order, and deserializeGameData must read them back
        // in the same order and widths, or each value lands in the wrong variable.
        s.write(m_data.getPlayerMoney());
        s.write(m_data.getGlobalInt(CSaveDataController::kSuspendTokenInteger));
        s.write(m_data.getGlobalFlag(CSaveDataController::kSuspendedFlag));
        return true;
    }
    bool deserializeGameData(TvSerializer& s) override {
        uint32_t money = 0;
        int32_t token = 0;
        uint8_t flag = 0;
        s.read(money);
        s.read(token);
        s.read(flag);
        m_data.setPlayerMoney(money);
        m_data.setGlobalInt(CSaveDataController::kSuspendTokenInteger, token);
        m_data.setGlobalFlag(CSaveDataController::kSuspendedFlag, flag);
        return !s.hasFailed();
    }
    void updateImitatorName() override { m_data.updateImitatorName(); }
    // The token first, as the floor state has it.
    bool serializeDungeon(CDungeon&, TvSerializer& s) override {
        s.write(m_data.getGlobalInt(CSaveDataController::kSuspendTokenInteger));
        // The 7 stands in for a whole floor. The braces fix it as a uint32_t, the type
        // deserializeDungeon reads.
        s.write(uint32_t{7});
        return true;
    }
    bool deserializeDungeon(CDungeon&, TvSerializer& s) override {
        // The token is read only to step past it to the floor value. A read that starts at the
        // wrong place, or a failed one, does not give 7 and so returns false.
        int32_t token = 0;
        uint32_t floor = 0;
        s.read(token);
        s.read(floor);
        return !s.hasFailed() && floor == 7;
    }
    void setGlobalFlag(int32_t index, bool value) override {
        m_data.setGlobalFlag(static_cast<uint32_t>(index), value ? 1 : 0);
    }
    void setGlobalInteger(int32_t index, int32_t value) override {
        m_data.setGlobalInt(static_cast<uint32_t>(index), value);
    }
    int32_t getGlobalInteger(int32_t index) override {
        return m_data.getGlobalInt(static_cast<uint32_t>(index));
    }
    // The same answer whatever the range, so each run of the test goes the same way.
    int32_t getRandomRange(int32_t, int32_t) override { return 4242; }
    bool loadLegacyGameData(uint8_t, const std::u16string&) override { return false; }
    Fenmoor::CSaveFolderRecord& saveFolderRecord() override { return m_record; }

private:
    Fenmoor::CSaveFolderRecord m_record;
    // Held by reference and not owned: the game data must outlive the context.
    CGameDataManager& m_data;
};

TEST(LoaderSave, TheSuspendCycleRunsOnTheLoaderWhileTheGameThreadRunsTheLoadingScreen) {
    // Declared first so that it is destroyed last, after the dungeon whose job writes the save.
    Tavrin::Test::ScratchDirectory directory;
    CGameManager* game = CGameManager::getInstance();
    auto owned = std::make_unique<CGameDataManager>();
    // Taken before the move below empties the pointer. The object itself stays where it is, so the
    // reference holds until the game data is replaced at the end.
    CGameDataManager& data = *owned;
    game->setGameData(std::move(owned));
    data.setPlayerMoney(1200);

    CDungeon dungeon;
    ASSERT_TRUE(Fenmoor::Test::initializeWithoutFloor(dungeon));
    ASSERT_TRUE(dungeon.isInLoadingState());
    // Written on the loader thread and read on this one. Both start false, so a job that never ran
    // fails the checks below.
    std::atomic<bool> saved{false};
    std::atomic<bool> resumed{false};
    dungeon.addJob([&] {
        CGameDataSaveContext context(data);
        CSaveDataController controller(context);
        saved = controller.saveDungeonData(0, dungeon);
        // Wipes the 1200 between save and load; otherwise the money check would pass even if the
        // load restored nothing.
        data.setPlayerMoney(0);
        resumed = controller.loadDungeonData(0, dungeon);
    });
    // The frame loop: update under the frame lock, then draw.
    for (int i = 0; i < 10000 && !dungeon.isJobListEmpty(); ++i) {
        {
            // The inner braces release the frame lock before draw.
            Fenmoor::CFrameGuard frame(game->getFrameLock());
            dungeon.update();
        }
        dungeon.draw();
        std::this_thread::sleep_for(1ms);
    }
    // Stops here if the job is still pending, because the checks below read the game data without
    // a lock.
    ASSERT_TRUE(dungeon.isJobListEmpty());
    EXPECT_TRUE(dungeon.isInLoadingState());
    EXPECT_TRUE(saved);
    EXPECT_TRUE(resumed);
    EXPECT_EQ(data.getPlayerMoney(), 1200u) << "read back from the slot";
    EXPECT_EQ(data.getGlobalFlag(CSaveDataController::kSuspendedFlag), 1);
    EXPECT_EQ(data.getGlobalInt(CSaveDataController::kSuspendTokenInteger), 0) << "the token is used up";

    dungeon.finalize();
    EXPECT_FALSE(dungeon.isInLoadingState());
    game->setGameData(nullptr);
}

} // namespace
