#include "game/data/replay/ReplayFile.h"

#include "game/data/replay/ReplayInfo.h"
#include "game/data/save/SaveDataContext.h"
#include "game/data/save/SaveDataController.h"
#include "game/data/save/SaveFolderRecord.h"

namespace Fenmoor::Replay {

namespace {

// Replay files hold only the replay's own payload: no game data, floor or older format ever
// goes through this context.
class CReplayFileContext final : public ISaveDataContext {
public:
    bool serializeGameData(Tavrin::Serialization::TvSerializer&) override { return false; }
    bool deserializeGameData(Tavrin::Serialization::TvSerializer&) override { return false; }
    void updateImitatorName() override {}
    bool serializeDungeon(Dungeon::CDungeon&, Tavrin::Serialization::TvSerializer&) override { return false; }
    bool deserializeDungeon(Dungeon::CDungeon&, Tavrin::Serialization::TvSerializer&) override {
        return false;
    }
    void setGlobalFlag(int32_t, bool) override {}
    void setGlobalInteger(int32_t, int32_t) override {}
    int32_t getGlobalInteger(int32_t) override { return 0; }
    int32_t getRandomRange(int32_t min, int32_t) override { return min; }
    bool loadLegacyGameData(uint8_t, const std::u16string&) override { return false; }
    // Replay files are not the save folder's: the replay code chooses the files it writes, and
    // one it writes over (a chunk of its own) is replaced as it stands, with nothing kept aside.
    CSaveFolderRecord& saveFolderRecord() override { return m_record; }

private:
    CSaveFolderRecord m_record;
};

} // namespace

bool writeReplayFile(CReplayInfo& replay, const std::u16string& path) {
    std::string failure;
    return writeReplayFile(replay, path, failure);
}

bool writeReplayFile(CReplayInfo& replay, const std::u16string& path, std::string& failure) {
    CReplayFileContext context;
    context.saveFolderRecord().markUsed(path);
    CSaveDataController controller(context);
    if (controller.saveReplay(replay, path)) {
        return true;
    }
    failure = controller.getFailure();
    return false;
}

bool readReplayFile(CReplayInfo& replay, const std::u16string& path) {
    std::string failure;
    return readReplayFile(replay, path, failure);
}

bool readReplayFile(CReplayInfo& replay, const std::u16string& path, std::string& failure) {
    CReplayFileContext context;
    CSaveDataController controller(context);
    if (controller.loadReplay(replay, path)) {
        return true;
    }
    failure = controller.getFailure();
    return false;
}

} // namespace Fenmoor::Replay
