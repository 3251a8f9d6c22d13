/*
 * Maps a stored format version to the controller that can read it and runs that controller for one
 * load. load picks the controller type, and loadWith builds it around the shared game data and
 * drops it on return. Only the result and the error text in m_failure outlive the call. fileRead
 * tells which file such a load reads, without opening anything.
 */
#include "game/save/legacy/LegacySaveLoader.h"

#include "game/save/legacy/VersionSaveDataControllers.h"

namespace Fenmoor {

namespace {

// One load by the version's reader; its failure kept for the refusal's line.
template <typename Controller, typename... Path>
bool loadWith(CGameDataManager* gameData, std::string& failure, const Path&... path) {
    Controller controller(gameData);
    const bool loaded = controller.load(path...);
    // Fetched while the controller still exists; a success empties the text, so an earlier failure
    // cannot be reported for a later load.
    failure = loaded ? std::string() : controller.getFailure();
    return loaded;
}

} // namespace

bool CLegacySaveLoader::load(uint8_t version, const std::u16string& path) {
    switch (version) {
    case 1:
        return loadWith<CVersion1SaveDataController>(m_pGameData, m_failure);
    case 2:
        return loadWith<CVersion2SaveDataController>(m_pGameData, m_failure);
    case 3:
        return loadWith<CVersion3SaveDataController>(m_pGameData, m_failure);
    case 4:
        return loadWith<CVersion4SaveDataController>(m_pGameData, m_failure);
    case 5:
        // The path the save-data controller opened: the slot's game-data file.
        return loadWith<CVersion5SaveDataController>(m_pGameData, m_failure, path);
    default:
        m_failure = "no reader of format version " + std::to_string(version);
        return false;
    }
}

// Has to agree with the switch in load: the readers of versions 1 to 4 are given no path there, so
// the fixed name is returned. Version 5 gets path back, as does an unknown number such as 0 or 9.
std::u16string CLegacySaveLoader::fileRead(uint8_t version, const std::u16string& path) const {
    return version >= 1 && version <= 4 ? std::u16string(CLegacySaveDataController::kFixedFileName) : path;
}

} // namespace Fenmoor
