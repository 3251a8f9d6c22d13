#pragma once

#include <cstdint>

namespace Fenmoor::Scene {

namespace SceneTypes {
// The scene types the game's scene factory knows; 14 has no scene.
enum eSceneType : int32_t {
    SceneSelector = 1,
    Startup = 2,
    Logo = 3,
    Movie = 4,
    Title = 5,
    PlayDemo = 6,
    Dungeon = 7,
    Adventure = 8,
    WorldMap = 9,
    Result = 10,
    Report = 11,
    Chronicle = 12,
    Promotion = 13,
    Suggestion = 15,
    DebugRoom = 16,
    DungeonDebug = 17,
    FontTest = 18,
    SpriteTest = 19,
    InputTest = 20,
    AudioTest = 21,
    SpriteAnimationTest = 22,
    ScriptTest = 23,
    Summary = 24,
};
} // namespace SceneTypes

// The types read as Scene::Title as well.
using namespace SceneTypes;

} // namespace Fenmoor::Scene
