/*
 * Loads an older save file in stages: the file is read and decoded into a payload, its version is
 * compared with this reader's, and the version's own deserializer consumes the payload. Each stage
 * runs only if the one before succeeded, and a failing one leaves its reason in the shared failure
 * text.
 */
#include "game/save/legacy/LegacySaveDataController.h"

#include "engine/io/FileStreamIO.h"
#include "engine/serialization/Serializer.h"
#include "game/core/manager/GameManager.h"
#include "game/data/game/GameDataManager.h"
#include "game/data/save/SaveContainer.h"
#include "game/save/legacy/LegacyFile.h"

#include <vector>

namespace Fenmoor {

using Tavrin::Serialization::TvSerializer;

// If the manager's game data is of another type, the cast gives null; that is reported on loading,
// not here.
CLegacySaveDataController::CLegacySaveDataController(uint8_t version, CGameDataManager* gameData)
    : m_version(version),
      m_pGameData(gameData != nullptr
                      ? gameData
                      : dynamic_cast<CGameDataManager*>(CGameManager::getInstance()->getGameData())) {}

CLegacySaveDataController::~CLegacySaveDataController() = default;

bool CLegacySaveDataController::fail(std::string reason) {
    m_failure = std::move(reason);
    return false;
}

bool CLegacySaveDataController::readFile(TvSerializer& serializer, const std::u16string& path) {
    m_failure.clear();
    serializer.setMode(false);
    serializer.getBuffer().clear();
    std::vector<uint8_t> file;
    std::string reason;
    if (!readLegacyFile(path, SaveContainer::kHeaderSize + SaveContainer::maxBodySize(), file, reason)) {
        return fail(std::move(reason));
    }
    SaveHeader header;
    std::vector<uint8_t> payload;
    // Bytes after the body do not count as an error.
    const SaveContainer::DecodeError error = SaveContainer::decode(
        file.data(), file.size(), header, payload, m_version, SaveContainer::Trailing::Ignore);
    if (error == SaveContainer::DecodeError::ShortHeader) {
        return fail(SaveContainer::describe(error));
    }
    // The header is kept once it was read, even when the body then fails.
    m_header = header;
    // The message quotes the stored header's version, so the header must be assigned before this.
    if (error == SaveContainer::DecodeError::WrongVersion ||
        error == SaveContainer::DecodeError::BadVersion ||
        error == SaveContainer::DecodeError::LegacyVersion) {
        return fail(wrongVersion());
    }
    if (error != SaveContainer::DecodeError::None) {
        return fail(SaveContainer::describe(error));
    }
    serializer.getBuffer() = std::move(payload);
    serializer.setMode(false);
    return true;
}

std::string CLegacySaveDataController::wrongVersion() const {
    return "it holds format version " + std::to_string(m_header.version) + ", not " +
           std::to_string(m_version);
}

bool CLegacySaveDataController::loadFile(const std::u16string& path) {
    TvSerializer serializer;
    if (!readFile(serializer, path)) {
        return false;
    }
    // Checked again because readFile is virtual and an override may accept another version.
    if (m_header.version != m_version) {
        return fail(wrongVersion());
    }
    // Tested after the file checks, so a bad file is reported first.
    if (m_pGameData == nullptr) {
        return fail("there is no game data to read it into");
    }
    // The general reason is set only when deserialize returns false, and it replaces any reason
    // set during that call.
    return deserialize(serializer) || fail("the game data in it is damaged");
}

} // namespace Fenmoor
