/*
 * Turns scene type numbers into scene objects through one table and guards jumps with the same
 * table. Building a scene and checking a type both go through one lookup, so the numbers accepted
 * for a jump are exactly those that can be built. A jump request is checked first and then handed
 * to the controller, with the title standing in for a number that has no row.
 */
#include "game/scene/SceneFactory.h"

#include "engine/system/DebugOutput.h"
#include "game/scene/Adventure.h"
#include "game/scene/AudioTest.h"
#include "game/scene/Chronicle.h"
#include "game/scene/DebugRoom.h"
#include "game/scene/Dungeon.h"
#include "game/scene/DungeonDebug.h"
#include "game/scene/FontTest.h"
#include "game/scene/InputTest.h"
#include "game/scene/Logo.h"
#include "game/scene/Movie.h"
#include "game/scene/PellowTest.h"
#include "game/scene/PlayDemo.h"
#include "game/scene/Promotion.h"
#include "game/scene/Report.h"
#include "game/scene/Result.h"
#include "game/scene/SceneSelector.h"
#include "game/scene/ScriptTest.h"
#include "game/scene/SpriteTest.h"
#include "game/scene/StartUp.h"
#include "game/scene/Suggestion.h"
#include "game/scene/Summary.h"
#include "game/scene/Title.h"
#include "game/scene/WorldMap.h"

#include <algorithm>
#include <iterator>

namespace Fenmoor::Scene {

namespace {

using ScenePtr = std::shared_ptr<Tavrin::SceneController::TvSceneBase>;

// Gives every scene class a function of the same signature, which the table can store as a plain
// pointer. The class must be constructible without arguments; default arguments count.
template <typename Scene> ScenePtr make() {
    return std::make_shared<Scene>();
}

// The row holds a function rather than an object, so no scene exists until its row is called.
struct SceneRow {
    int32_t type;
    ScenePtr (*create)();
};

// One row per scene type that has its class; the scenes still to come add theirs here.
constexpr SceneRow kScenes[] = {
    {Startup, &make<CStartUp>},
    {Logo, &make<CLogo>},
    {Movie, &make<CMovie>},
    {PlayDemo, &make<CPlayDemo>},
    {Promotion, &make<CPromotion>},
    {Suggestion, &make<CSuggestion>},
    {Title, &make<CTitle>},
    {Dungeon, &make<CDungeon>},
    {Adventure, &make<CAdventure>},
    {WorldMap, &make<CWorldMap>},
    {Result, &make<CResult>},
    {Report, &make<CReport>},
    {Chronicle, &make<CChronicle>},
    {SceneSelector, &make<CSceneSelector>},
    {DebugRoom, &make<CDebugRoom>},
    {DungeonDebug, &make<CDungeonDebug>},
    {FontTest, &make<CFontTest>},
    {SpriteTest, &make<CSpriteTest>},
    {InputTest, &make<CInputTest>},
    {AudioTest, &make<CAudioTest>},
    {SpriteAnimationTest, &make<CPellowTest>},
    {ScriptTest, &make<CScriptTest>},
    {Summary, &make<CSummary>},
};

// The first row with the type wins, so a second row for the same type would never be reached. The
// pointer leads into the constant table and stays valid for the whole run.
const SceneRow* findRow(int32_t type) {
    const auto* row = std::find_if(std::begin(kScenes), std::end(kScenes),
                                   [type](const SceneRow& entry) { return entry.type == type; });
    return row != std::end(kScenes) ? row : nullptr;
}

} // namespace

// Each call builds a new scene; a type without a row gives an empty pointer.
ScenePtr CSceneFactory::create(int32_t type) {
    const SceneRow* row = findRow(type);
    return row != nullptr ? row->create() : nullptr;
}

void CSceneFactory::requestSceneJump(Tavrin::SceneController::TvSceneController& controller, int32_t type) {
    // The namespace must be named here: a bare requestSceneJump would find this member instead of
    // the free function.
    Scene::requestSceneJump(controller, type);
}

bool CSceneFactory::isSceneType(int32_t type) {
    return findRow(type) != nullptr;
}

void requestSceneJump(Tavrin::SceneController::TvSceneController& controller, int32_t type) {
    if (CSceneFactory::isSceneType(type)) {
        controller.jumpScene(type);
        return;
    }
    Tavrin::Utility::debugPrint(u"No scene of type %d: jumping to the title.\n", type);
    // The title has its own row, so the fallback can be built. Type 14, for example, has none and
    // ends up here.
    controller.jumpScene(Title);
}

} // namespace Fenmoor::Scene
