#include "game/save/legacy/VersionSaveDataControllers.h"

namespace Fenmoor {

bool CVersion1SaveDataController::load() {
    return false;
}

bool CVersion2SaveDataController::load() {
    return false;
}

bool CVersion3SaveDataController::load() {
    return false;
}

bool CVersion4SaveDataController::load() {
    return false;
}

bool CVersion5SaveDataController::load(const std::u16string&) {
    return false;
}

bool loadLegacySaveData(uint8_t version, const std::u16string& path) {
    switch (version) {
    case 1:
        return CVersion1SaveDataController().load();
    case 2:
        return CVersion2SaveDataController().load();
    case 3:
        return CVersion3SaveDataController().load();
    case 4:
        return CVersion4SaveDataController().load();
    case 5:
        return CVersion5SaveDataController().load(path);
    default:
        return false;
    }
}

} // namespace Fenmoor
