#include "game/data/serializer/GameSaveDataContext.h"

#include "game/core/manager/GameManager.h"
#include "game/data/game/GameDataManager.h"
#include "game/data/setting/SettingDataManager.h"
#include "game/dungeon/Dungeon.h"

namespace Fenmoor {

using Tavrin::Serialization::TvSerializer;

CGameSaveDataContext::CFloorState CGameSaveDataContext::floorStateOfTheDungeon() {
    return {
        [](Dungeon::CDungeon& dungeon, TvSerializer& serializer) { return dungeon.serialize(serializer); },
        [](Dungeon::CDungeon& dungeon, TvSerializer& serializer) { return dungeon.deserialize(serializer); }};
}

CGameSaveDataContext::CGameSaveDataContext(CGameSerializer::CParts parts, CFloorState floorState)
    : m_parts(std::move(parts)), m_floorState(std::move(floorState)) {}

bool CGameSaveDataContext::serializeGameData(TvSerializer& serializer) {
    return CGameSerializer(m_parts).serialize(serializer);
}

bool CGameSaveDataContext::deserializeGameData(TvSerializer& serializer) {
    return CGameSerializer(m_parts).deserialize(serializer);
}

bool CGameSaveDataContext::serializeSuspendedGameData(Dungeon::CDungeon& dungeon, TvSerializer& serializer) {
    if (m_parts.settings == nullptr) {
        return serializeGameData(serializer);
    }
    // The dungeon hand-over block is stored with the game data: in the file it names the
    // dungeon of the suspended expedition (its first floor's script, or the floor's own when
    // the expedition never named one), while the block in play stays as the scenes left it.
    CDungeonSetting& block = m_parts.settings->getDungeonSetting();
    const CDungeonSetting inPlay = block;
    const Dungeon::CFloorData& floor = dungeon.getFloorData();
    block.dungeonScriptPath.assign(!floor.dungeonScriptPath.str().empty() ? floor.dungeonScriptPath.str()
                                                                          : floor.floorScriptPath.str());
    const bool serialized = serializeGameData(serializer);
    block = inPlay;
    return serialized;
}

void CGameSaveDataContext::updateImitatorName() {
    if (m_parts.gameData != nullptr) {
        m_parts.gameData->updateImitatorName();
    }
}

bool CGameSaveDataContext::serializeDungeon(Dungeon::CDungeon& dungeon, TvSerializer& serializer) {
    return m_floorState.serialize && m_floorState.serialize(dungeon, serializer);
}

bool CGameSaveDataContext::deserializeDungeon(Dungeon::CDungeon& dungeon, TvSerializer& serializer) {
    return m_floorState.deserialize && m_floorState.deserialize(dungeon, serializer);
}

void CGameSaveDataContext::setGlobalFlag(int32_t index, bool value) {
    if (m_parts.gameData != nullptr && index >= 0) {
        m_parts.gameData->setGlobalFlag(static_cast<uint32_t>(index), value ? 1 : 0);
    }
}

void CGameSaveDataContext::setGlobalInteger(int32_t index, int32_t value) {
    if (m_parts.gameData != nullptr && index >= 0) {
        m_parts.gameData->setGlobalInt(static_cast<uint32_t>(index), value);
    }
}

int32_t CGameSaveDataContext::getGlobalInteger(int32_t index) {
    return m_parts.gameData != nullptr && index >= 0
               ? m_parts.gameData->getGlobalInt(static_cast<uint32_t>(index))
               : 0;
}

int32_t CGameSaveDataContext::getRandomRange(int32_t min, int32_t max) {
    return CGameManager::getInstance()->drawRange(min, max);
}

bool CGameSaveDataContext::loadLegacyGameData(uint8_t version, const std::u16string& path) {
    // The older formats' readers sit above the game model; the application installs them.
    ILegacySaveLoader* loader = CGameManager::getInstance()->getLegacySaveLoader();
    return loader != nullptr && loader->load(version, path);
}

std::string CGameSaveDataContext::legacyFailure() {
    const ILegacySaveLoader* loader = CGameManager::getInstance()->getLegacySaveLoader();
    return loader != nullptr ? loader->failure() : "no reader of the older formats is installed";
}

std::u16string CGameSaveDataContext::legacyFileName(uint8_t version, const std::u16string& path) {
    const ILegacySaveLoader* loader = CGameManager::getInstance()->getLegacySaveLoader();
    return loader != nullptr ? loader->fileRead(version, path) : path;
}

CSaveFolderRecord& CGameSaveDataContext::saveFolderRecord() {
    return m_parts.gameData != nullptr ? m_parts.gameData->getSaveFolderRecord() : m_ownRecord;
}

} // namespace Fenmoor
