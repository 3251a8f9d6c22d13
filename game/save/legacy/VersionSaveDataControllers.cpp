/*
 * Loads save files of the five formats before the current one. A load goes through the shared
 * loadFile, and the deserialize of the version then has a matching game serializer fill the game
 * data. Versions 1 to 4 share one fixed file name, so only the version byte in the file tells them
 * apart; version 5 takes a path or a slot. Version 1 also replaces the file reading, since its
 * files have no container.
 */
#include "game/save/legacy/VersionSaveDataControllers.h"

#include "engine/serialization/Serializer.h"
#include "game/data/game/GameDataManager.h"
#include "game/data/save/SaveContainer.h"
#include "game/data/save/SaveDataController.h"
#include "game/save/legacy/LegacyFile.h"
#include "game/save/legacy/VersionGameSerializers.h"

#include <cstring>
#include <vector>

namespace Fenmoor {

using Tavrin::Serialization::TvSerializer;

CVersion1SaveDataController::CVersion1SaveDataController(CGameDataManager* gameData)
    : CLegacySaveDataController(1, gameData) {}

bool CVersion1SaveDataController::load() {
    return loadFile(kFixedFileName);
}

bool CVersion1SaveDataController::readFile(TvSerializer& serializer, const std::u16string& path) {
    // Failure text and buffer are cleared before anything can return early, so a reader used again
    // carries over neither the last reason nor old bytes.
    m_failure.clear();
    serializer.setMode(false);
    serializer.getBuffer().clear();
    std::vector<uint8_t> file;
    std::string reason;
    if (!readLegacyFile(path, SaveContainer::kHeaderSize + SaveContainer::kMaxPayloadSize, file, reason)) {
        return fail(std::move(reason));
    }
    SaveHeader header;
    std::vector<uint8_t> payload;
    if (const SaveContainer::DecodeError error =
            SaveContainer::decodeVersion1(file.data(), file.size(), header, payload);
        error != SaveContainer::DecodeError::None) {
        return fail(SaveContainer::describe(error));
    }
    // Taken only after decoding succeeded, so a bad file leaves the previous header in place.
    m_header = header;
    // The buffer holds the whole file, as the format's offsets count from its first byte.
    std::vector<uint8_t>& buffer = serializer.getBuffer();
    // Header and payload are joined again: with 16 header bytes and 100 of payload the buffer
    // holds 116, and the read into skipped moves the position to 16, where the payload starts.
    buffer.resize(SaveContainer::kHeaderSize);
    std::memcpy(buffer.data(), &header, SaveContainer::kHeaderSize);
    buffer.insert(buffer.end(), payload.begin(), payload.end());
    serializer.setMode(false);
    uint8_t skipped[SaveContainer::kHeaderSize];
    serializer.read(skipped);
    return true;
}

bool CVersion1SaveDataController::deserialize(TvSerializer& serializer) {
    return CVersion1GameSerializer(this).deserialize(serializer);
}

CVersion2SaveDataController::CVersion2SaveDataController(CGameDataManager* gameData)
    : CLegacySaveDataController(2, gameData) {}

bool CVersion2SaveDataController::load() {
    return loadFile(kFixedFileName);
}

bool CVersion2SaveDataController::deserialize(TvSerializer& serializer) {
    return CVersion2GameSerializer(this).deserialize(serializer);
}

CVersion3SaveDataController::CVersion3SaveDataController(CGameDataManager* gameData)
    : CLegacySaveDataController(3, gameData) {}

bool CVersion3SaveDataController::load() {
    return loadFile(kFixedFileName);
}

bool CVersion3SaveDataController::deserialize(TvSerializer& serializer) {
    return CVersion3GameSerializer(this).deserialize(serializer);
}

CVersion4SaveDataController::CVersion4SaveDataController(CGameDataManager* gameData)
    : CLegacySaveDataController(4, gameData) {}

bool CVersion4SaveDataController::load() {
    return loadFile(kFixedFileName);
}

bool CVersion4SaveDataController::deserialize(TvSerializer& serializer) {
    return CVersion4GameSerializer(this).deserialize(serializer);
}

CVersion5SaveDataController::CVersion5SaveDataController(CGameDataManager* gameData)
    : CLegacySaveDataController(5, gameData) {}

bool CVersion5SaveDataController::load(const std::u16string& path) {
    // The name update below works on freshly loaded game data, so a failed load must return before
    // it.
    if (!loadFile(path)) {
        return false;
    }
    // As after a load of the current format.
    getGameData()->updateImitatorName();
    return true;
}

bool CVersion5SaveDataController::loadSlot(int32_t slot) {
    // Goes through load rather than loadFile, so the imitator name is updated for a slot too.
    return load(CSaveDataController::getGameDataFileName(slot));
}

bool CVersion5SaveDataController::deserialize(TvSerializer& serializer) {
    return CVersion5GameSerializer(this).deserialize(serializer);
}

} // namespace Fenmoor
