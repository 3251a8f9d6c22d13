#pragma once

// What a recorded run left in its data folder's slot 0: the game loaded over the built archives,
// and the runs its rankings keep.

#include "game/data/game/GameDataManager.h"
#include "game/data/game/ResultRanking.h"
#include "game/data/save/SaveDataController.h"
#include "game/data/serializer/GameSaveDataContext.h"
#include "tests/replay/RecordedRun.h"
#include "tests/replay/SavePayload.h"
#include "tests/support/DemoGameOverArchives.h"
#include "tests/support/ScratchDirectory.h"

#include <vector>

namespace Fenmoor::Test {

// The ranking the demo dungeon's runs are kept under (its first floor's script).
inline constexpr const char16_t* kDemoRanking = u"Dungeon/T01/001.lua";

// Loads slot 0 of the playback's folder over the built archives.
inline bool loadSaveOf(const Playback& run, DemoGameOverArchives& game,
                       Tavrin::Test::ScratchDirectory& slot) {
    if (!game.install()) {
        return false;
    }
    slot.write("c.bin000.bin", readBytes(run.folder / "data" / "c.bin000.bin"));
    game.gameData().reset();
    CGameSaveDataContext context;
    return CSaveDataController(context).loadGameData(0);
}

// The valid records of all the ranking's lists, in list order.
inline std::vector<const CResultInfo*> validRecordsOf(CResultRanking& ranking) {
    std::vector<const CResultInfo*> valid;
    for (uint32_t list = 0; list < CResultRanking::kListCount; ++list) {
        for (const CResultInfo& record : ranking.getList(list)) {
            if (record.isValid()) {
                valid.push_back(&record);
            }
        }
    }
    return valid;
}

} // namespace Fenmoor::Test
