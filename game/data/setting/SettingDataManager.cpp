/*
 * Keeps the blocks one scene leaves for the next and moves them to and from the game serializer.
 * Writing goes through write and reading fills the members in place, so both must list the blocks
 * in the same order. Entering a scene hands this object to the clearing table, which decides what
 * is emptied.
 */
#include "game/data/setting/SettingDataManager.h"

#include "engine/serialization/Serializer.h"

#include <utility>

namespace Fenmoor {

CSettingDataManager::CSettingDataManager(CHandOverClearing clearing) : m_clearing(std::move(clearing)) {
    clearSceneSettings();
    clearResultSetting();
}

CSettingDataManager::~CSettingDataManager() = default;

void CSettingDataManager::serialize(Tavrin::Serialization::TvSerializer& serializer) {
    if (serializer.isWriting()) {
        write(serializer, m_dungeon);
        return;
    }
    serializer.read(m_dungeon);
    serializer.read(m_adv);
    serializer.read(m_movie);
    serializer.read(m_worldMap);
    serializer.read(m_result);
    // The stream holds the dungeon block twice. This read overwrites the values of the first one,
    // which still had to be read to get past it.
    serializer.read(m_dungeon);
    m_result.recordToShowSlot = 0;
    m_pResultRecordToShow.reset();
    // Every text from the file ends in a 0 unit, whatever the file held.
    for (SettingText* text : {&m_dungeon.dungeonScriptPath, &m_adv.scriptFilePath, &m_movie.movieFilePath,
                              &m_worldMap.previousDungeonScriptPath, &m_worldMap.nextDungeonScriptPath,
                              &m_result.damageSourceName, &m_result.damageName, &m_result.lastFloorName,
                              &m_result.cause, &m_result.background, &m_result.fullText}) {
        text->assign(text->view());
    }
}

void CSettingDataManager::write(Tavrin::Serialization::TvSerializer& serializer,
                                const CDungeonSetting& dungeon) const {
    // The slot is zeroed in a copy, because the result block in play must keep its value while it
    // is being stored.
    CResultSetting result = m_result;
    result.recordToShowSlot = 0;
    serializer.write(dungeon);
    serializer.write(m_adv);
    serializer.write(m_movie);
    serializer.write(m_worldMap);
    serializer.write(result);
    serializer.write(dungeon);
}

void CSettingDataManager::clearSceneSettings() {
    m_dungeon = CDungeonSetting{};
    m_adv = CADVSetting{};
    m_movie = CMovieSetting{};
    m_worldMap = CWorldMapSetting{};
}

void CSettingDataManager::clearResultSetting() {
    m_result.clear();
    m_pResultRecordToShow.reset();
}

void CSettingDataManager::onSceneEntered(int32_t sceneID) {
    m_clearing.apply(sceneID, *this);
}

} // namespace Fenmoor
