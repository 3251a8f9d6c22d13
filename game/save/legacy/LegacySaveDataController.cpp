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

CLegacySaveDataController::CLegacySaveDataController(uint8_t version, CGameDataManager* gameData)
    : m_version(version),
      m_pGameData(gameData != nullptr
                      ? gameData
                      : dynamic_cast<CGameDataManager*>(CGameManager::getInstance()->getGameData())) {}

CLegacySaveDataController::~CLegacySaveDataController() = default;

bool CLegacySaveDataController::readFile(TvSerializer& serializer, const std::u16string& path) {
    serializer.setMode(false);
    serializer.getBuffer().clear();
    std::vector<uint8_t> file;
    if (!readLegacyFile(path, SaveContainer::kHeaderSize + SaveContainer::maxBodySize(), file)) {
        return false;
    }
    SaveHeader header;
    std::vector<uint8_t> payload;
    const SaveContainer::DecodeError error = SaveContainer::decode(
        file.data(), file.size(), header, payload, m_version, SaveContainer::Trailing::Ignore);
    if (error == SaveContainer::DecodeError::ShortHeader) {
        return false;
    }
    // The header is kept once it was read, even when the body then fails.
    m_header = header;
    if (error != SaveContainer::DecodeError::None) {
        return false;
    }
    serializer.getBuffer() = std::move(payload);
    serializer.setMode(false);
    return true;
}

bool CLegacySaveDataController::loadFile(const std::u16string& path) {
    TvSerializer serializer;
    if (!readFile(serializer, path) || m_header.version != m_version || m_pGameData == nullptr) {
        return false;
    }
    return deserialize(serializer);
}

} // namespace Fenmoor
