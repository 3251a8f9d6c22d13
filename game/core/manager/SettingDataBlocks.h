#pragma once

namespace Fenmoor {

// The part of the scene hand-over blocks that the game manager clears on scene changes.
class ISettingDataBlocks {
public:
    virtual ~ISettingDataBlocks() = default;
    // Clears the block that tells the result scene how an expedition ended.
    virtual void clearResultSetting() = 0;
    // Clears the dungeon, adventure, movie and world-map blocks (not the result block).
    virtual void clearSceneSettings() = 0;
};

} // namespace Fenmoor
