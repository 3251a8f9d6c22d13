#pragma once

#include "engine/serialization/SerializeObject.h"
#include "game/core/manager/HandOverClearing.h"
#include "game/core/manager/SettingDataBlocks.h"
#include "game/data/setting/SettingBlocks.h"

#include <cstdint>
#include <memory>
#include <utility>

namespace Fenmoor {

struct CResultInfo;

// What one scene hands to the next: the dungeon, adventure, movie, world-map and result
// blocks. Scripts fill them, scenes read them, the game manager clears them on scene changes
// by the clearing table it was given, and the game serializer stores them raw.
class CSettingDataManager : public Tavrin::Serialization::ITavrinSerializeObject, public ISettingDataBlocks {
public:
    // Every block cleared; `clearing` says what entering each scene clears.
    explicit CSettingDataManager(CHandOverClearing clearing = {});
    ~CSettingDataManager() override;

    // Stored layout: dungeon, adventure, movie, world map, result, then the dungeon block a
    // second time (reading keeps the second copy). The result block's record-to-show slot is
    // written as 0 and ignored when read; a read leaves no record to show.
    void serialize(Tavrin::Serialization::TvSerializer& serializer) override;
    // Writes the blocks as serialize does, with `dungeon` stored in place of the dungeon block in
    // play, which stays untouched.
    void write(Tavrin::Serialization::TvSerializer& serializer, const CDungeonSetting& dungeon) const;

    // The dungeon, adventure, movie and world-map blocks zeroed; the result block stays.
    void clearSceneSettings() override;
    // The result block cleared and no record to show.
    void clearResultSetting() override;
    void onSceneEntered(int32_t sceneID) override;

    CDungeonSetting& getDungeonSetting() { return m_dungeon; }
    CADVSetting& getADVSetting() { return m_adv; }
    CMovieSetting& getMovieSetting() { return m_movie; }
    CWorldMapSetting& getWorldMapSetting() { return m_worldMap; }
    CResultSetting& getResultSetting() { return m_result; }

    // The stored result the result screen shows instead of building one (set when it is
    // opened from a ranking list): the slot holds its own copy, so the record stays as it was
    // chosen whatever happens to the ranking meanwhile. Only ever in memory, never saved.
    const CResultInfo* getResultRecordToShow() const { return m_pResultRecordToShow.get(); }
    void setResultRecordToShow(std::shared_ptr<const CResultInfo> record) {
        m_pResultRecordToShow = std::move(record);
    }

private:
    CHandOverClearing m_clearing;
    CDungeonSetting m_dungeon;
    CADVSetting m_adv;
    CMovieSetting m_movie;
    CWorldMapSetting m_worldMap;
    CResultSetting m_result;
    std::shared_ptr<const CResultInfo> m_pResultRecordToShow;
};

} // namespace Fenmoor
