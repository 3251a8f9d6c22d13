#include "game/data/serializer/GameSaveDataContext.h"

#include "game/core/manager/GameManager.h"
#include "game/data/game/GameDataManager.h"
#include "game/data/setting/SettingDataManager.h"
#include "game/dungeon/Dungeon.h"
#include "game/dungeon/FrameSection.h"

namespace Fenmoor {

using Tavrin::Serialization::TvSerializer;

namespace {

// The game data, the hand-over blocks and the random generator are the game thread's. A save or
// a load runs on a dungeon's loader too (a floor's suspend point, a resume), and there it
// touches them under the frame lock, as the loader's other sections do: the game thread's
// frame (a scene entered, a script on the loading screen) then comes wholly before or after.
template <typename Body> auto withTheGameState(Body&& body) {
    decltype(body()) result{};
    Dungeon::runInFrameSection([&] { result = body(); });
    return result;
}

} // namespace

CGameSaveDataContext::CFloorState CGameSaveDataContext::floorStateOfTheDungeon() {
    return {
        [](Dungeon::CDungeon& dungeon, TvSerializer& serializer) { return dungeon.serialize(serializer); },
        [](Dungeon::CDungeon& dungeon, TvSerializer& serializer) { return dungeon.deserialize(serializer); }};
}

CGameSaveDataContext::CGameSaveDataContext(CGameSerializer::CParts parts, CFloorState floorState)
    : m_parts(std::move(parts)), m_floorState(std::move(floorState)) {}

bool CGameSaveDataContext::serializeGameData(TvSerializer& serializer) {
    return withTheGameState([&] { return CGameSerializer(m_parts).serialize(serializer); });
}

bool CGameSaveDataContext::deserializeGameData(TvSerializer& serializer) {
    return withTheGameState([&] { return CGameSerializer(m_parts).deserialize(serializer); });
}

bool CGameSaveDataContext::serializeSuspendedGameData(Dungeon::CDungeon& dungeon, TvSerializer& serializer) {
    if (m_parts.settings == nullptr) {
        return serializeGameData(serializer);
    }
    // The dungeon hand-over block is stored with the game data: in the file it names the
    // dungeon of the suspended expedition (its first floor's script, or the floor's own when
    // the expedition never named one). It is written from a copy, never through the block in
    // play, which the scenes and their scripts own.
    const Dungeon::CFloorData& floor = dungeon.getFloorData();
    const std::u16string dungeonScript =
        !floor.dungeonScriptPath.str().empty() ? floor.dungeonScriptPath.str() : floor.floorScriptPath.str();
    return withTheGameState([&] {
        CDungeonSetting stored = m_parts.settings->getDungeonSetting();
        stored.dungeonScriptPath.assign(dungeonScript);
        CGameSerializer::CParts parts = m_parts;
        parts.storedDungeon = &stored;
        return CGameSerializer(parts).serialize(serializer);
    });
}

void CGameSaveDataContext::updateImitatorName() {
    withTheGameState([&] {
        if (m_parts.gameData != nullptr) {
            m_parts.gameData->updateImitatorName();
        }
        return true;
    });
}

bool CGameSaveDataContext::serializeDungeon(Dungeon::CDungeon& dungeon, TvSerializer& serializer) {
    return m_floorState.serialize && m_floorState.serialize(dungeon, serializer);
}

bool CGameSaveDataContext::deserializeDungeon(Dungeon::CDungeon& dungeon, TvSerializer& serializer) {
    return m_floorState.deserialize && m_floorState.deserialize(dungeon, serializer);
}

void CGameSaveDataContext::setGlobalFlag(int32_t index, bool value) {
    withTheGameState([&] {
        if (m_parts.gameData != nullptr && index >= 0) {
            m_parts.gameData->setGlobalFlag(static_cast<uint32_t>(index), value ? 1 : 0);
        }
        return true;
    });
}

void CGameSaveDataContext::setGlobalInteger(int32_t index, int32_t value) {
    withTheGameState([&] {
        if (m_parts.gameData != nullptr && index >= 0) {
            m_parts.gameData->setGlobalInt(static_cast<uint32_t>(index), value);
        }
        return true;
    });
}

int32_t CGameSaveDataContext::getGlobalInteger(int32_t index) {
    return withTheGameState([&] {
        return m_parts.gameData != nullptr && index >= 0
                   ? m_parts.gameData->getGlobalInt(static_cast<uint32_t>(index))
                   : 0;
    });
}

int32_t CGameSaveDataContext::getRandomRange(int32_t min, int32_t max) {
    return withTheGameState([&] { return CGameManager::getInstance()->drawRange(min, max); });
}

bool CGameSaveDataContext::loadLegacyGameData(uint8_t version, const std::u16string& path) {
    // The older formats' readers sit above the game model; the application installs them.
    ILegacySaveLoader* loader = CGameManager::getInstance()->getLegacySaveLoader();
    return loader != nullptr && withTheGameState([&] { return loader->load(version, path); });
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
