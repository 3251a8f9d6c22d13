#include "game/save/legacy/LegacySaveLoader.h"

#include "game/save/legacy/VersionSaveDataControllers.h"

namespace Fenmoor {

bool CLegacySaveLoader::load(uint8_t version, const std::u16string& path) {
    switch (version) {
    case 1:
        return CVersion1SaveDataController(m_pGameData).load();
    case 2:
        return CVersion2SaveDataController(m_pGameData).load();
    case 3:
        return CVersion3SaveDataController(m_pGameData).load();
    case 4:
        return CVersion4SaveDataController(m_pGameData).load();
    case 5:
        // The path the save-data controller opened: the slot's game-data file.
        return CVersion5SaveDataController(m_pGameData).load(path);
    default:
        return false;
    }
}

std::u16string CLegacySaveLoader::fileRead(uint8_t version, const std::u16string& path) const {
    return version >= 1 && version <= 4 ? std::u16string(CLegacySaveDataController::kFixedFileName) : path;
}

} // namespace Fenmoor
