#pragma once

#include "game/core/manager/SettingDataBlocks.h"

#include <cstdint>
#include <initializer_list>
#include <map>
#include <utility>

namespace Fenmoor {

// Which scene hand-over blocks a scene change clears, by the id of the scene entered. The
// setting-data side owns one, made where the scene ids live; scenes not in it clear all.
class CHandOverClearing {
public:
    enum class Blocks { All, AllButResult, None };

    CHandOverClearing() = default;
    CHandOverClearing(std::initializer_list<std::pair<const int32_t, Blocks>> rules) : m_rules(rules) {}

    Blocks forScene(int32_t sceneID) const {
        auto it = m_rules.find(sceneID);
        return it == m_rules.end() ? Blocks::All : it->second;
    }

    // Clears what entering the scene clears.
    void apply(int32_t sceneID, ISettingDataBlocks& blocks) const {
        const Blocks clearing = forScene(sceneID);
        if (clearing == Blocks::None) {
            return;
        }
        if (clearing == Blocks::All) {
            blocks.clearResultSetting();
        }
        blocks.clearSceneSettings();
    }

private:
    std::map<int32_t, Blocks> m_rules;
};

} // namespace Fenmoor
