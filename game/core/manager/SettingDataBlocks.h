#pragma once

#include <cstdint>

namespace Fenmoor {

// The scene hand-over blocks as the game manager sees them.
class ISettingDataBlocks {
public:
    virtual ~ISettingDataBlocks() = default;
    // Clears the block that tells the result scene how an expedition ended.
    virtual void clearResultSetting() = 0;
    // Clears the dungeon, adventure, movie and world-map blocks (not the result block).
    virtual void clearSceneSettings() = 0;
    // A scene was entered: clears what its hand-over table says (see CHandOverClearing).
    virtual void onSceneEntered(int32_t sceneID) = 0;
};

} // namespace Fenmoor
