// Setting a floor up from its scripts: the dungeon directory's "Setup.lua", the floor script
// with its getters, map generation and set-up, the loading screen, the HUD, the player with his
// equipment, the initial enemies, the map effect and the back movie; the finished floor is saved
// at once as the suspend point of the expedition.
//
// Everything here runs as a job of the dungeon's loader while the game thread shows only the
// loading screen. What belongs to the game thread (the game data, the replay record, the game's
// clear colour, the movie reader) is touched in frame sections; the layer stack is changed
// through deferred calls, in order, because the scene layers live on the game thread alone.
#include "engine/audio/AudioSystem.h"
#include "engine/io/Path.h"
#include "engine/sprite/ZimObject.h"
#include "engine/system/DebugOutput.h"
#include "engine/system/Text.h"
#include "game/actor/Actor.h"
#include "game/actor/Player.h"
#include "game/actor/PlayerLayerLink.h"
#include "game/core/manager/EffectList.h"
#include "game/core/manager/GameManager.h"
#include "game/core/manager/SceneSide.h"
#include "game/core/script/RequiredFunction.h"
#include "game/core/script/ScriptController.h"
#include "game/core/script/ScriptError.h"
#include "game/core/script/ScriptReaderProvider.h"
#include "game/data/game/GameDataManager.h"
#include "game/data/replay/ReplayController.h"
#include "game/data/save/SaveDataController.h"
#include "game/data/serializer/GameSaveDataContext.h"
#include "game/dungeon/ActionManager.h"
#include "game/dungeon/Dungeon.h"
#include "game/dungeon/FrameSection.h"
#include "game/dungeon/MapRenderer.h"
#include "game/dungeon/MessageManager.h"
#include "game/dungeon/MiniMapRenderer.h"
#include "game/dungeon/TurnController.h"
#include "game/item/Item.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace Fenmoor::Dungeon {

namespace {

constexpr uint32_t kSetupScriptCapacity = 131072;
constexpr uint32_t kFloorScriptCapacity = 1048576;
constexpr uint32_t kLoadingScriptCapacity = 16384;
constexpr uint32_t kHudScriptCapacity = 131072;
constexpr uint32_t kEquipmentScriptCapacity = 131072;
constexpr const char16_t* kLoadingScriptPath = u"Script/Dungeon/Loading.lua";
// The back movie lies behind everything.
constexpr int32_t kBackMoviePriority = 10'000'000;
// South: the player faces the screen when a floor begins.
constexpr int32_t kStartDirection = 4;
// The global flag that says an expedition is suspended and may be resumed.
constexpr uint32_t kSuspendedFlag = 15;

// The player's turn-count events and the turn counters at which they fall due.
struct TurnCountEvent {
    const char16_t* script;
    int32_t dueTurn;
};
constexpr std::array<TurnCountEvent, 3> kTurnCountEvents{{
    {u"Script/Lib/Game/Action/ActionEvent/caution700.lua", 700},
    {u"Script/Lib/Game/Action/ActionEvent/caution800.lua", 800},
    {u"Script/Lib/Game/Action/ActionEvent/meltdown.lua", 1000},
}};

CGameManager& game() {
    return *CGameManager::getInstance();
}

CGameDataManager* gameDataManager() {
    return dynamic_cast<CGameDataManager*>(game().getGameData());
}

std::string narrow(const std::u16string& text) {
    std::string out;
    Tavrin::Utility::toAnsiString(text, out);
    return out;
}

// A script the floor cannot do without failed: a script error naming it, so a broken floor is
// never left behind a loading screen that stays up for ever without a word.
void reportSetupFailure(const std::u16string& scriptPath, const char* what) {
    reportScriptError({narrow(scriptPath) + ": " + what, std::string()});
}

// A controller over the script with the tables added and its main chunk run; null, with the
// failure reported, when any of that fails.
std::shared_ptr<CScriptController> loadSetupScript(const std::u16string& path, uint32_t capacity,
                                                   ScriptContext context) {
    auto script = std::make_shared<CScriptController>();
    if (!script->load(path, capacity)) {
        reportSetupFailure(path, "the script cannot be loaded");
        return nullptr;
    }
    if (!script->addCommands(context)) {
        reportSetupFailure(path, "the script's binding tables cannot be added");
        return nullptr;
    }
    if (!script->run()) {
        reportSetupFailure(path, "the script's main chunk failed (the log says why)");
        return nullptr;
    }
    return script;
}

// The answers of the floor's functions. Each function must be defined (a missing one is a
// script error naming it, and reads as no answer); no text reads as an empty text, no number
// as 0, and a number is truncated toward zero.
CScriptValue answer(CScriptController& script, const char* name) {
    if (!hasRequiredFunction(script, name)) {
        return CScriptValue();
    }
    CScriptResults results = script.callWithoutArguments(name, 1);
    return results.empty() ? CScriptValue() : results[0];
}

std::u16string textAnswer(CScriptController& script, const char* name) {
    const CScriptValue value = answer(script, name);
    return value.getType() == ScriptValueType::String ? value.toWString() : std::u16string();
}

int32_t numberAnswer(CScriptController& script, const char* name) {
    return answer(script, name).getInteger();
}

void callRequired(CScriptController& script, const char* name) {
    if (hasRequiredFunction(script, name)) {
        script.callWithoutArguments(name, 0);
    }
}

} // namespace

void CDungeon::setupDungeon(const std::u16string& floorScriptPath) {
    m_floorData = CFloorData{};
    resetLoadingScreen();
    m_floorData.floorScriptPath.assign(floorScriptPath);
    const std::u16string directory = Tavrin::IO::getParentDirectory(floorScriptPath) + u"/";
    m_floorData.floorDirectory.assign(directory);
    m_floorData.resourceDirectory.assign(directory);

    // Every dungeon directory holds one; without it the dungeon keeps the defaults.
    const std::u16string setupPath = directory + u"Setup.lua";
    std::shared_ptr<CScriptController> setup =
        loadSetupScript(setupPath, kSetupScriptCapacity, ScriptContext::DungeonSetup);
    if (setup) {
        m_floorData.currentBGMFilePath.assign(textAnswer(*setup, "getBGM"));
        m_floorData.floorBGMFilePath.assign(textAnswer(*setup, "getBGM"));
    }
    const std::u16string music = m_floorData.floorBGMFilePath.str();
    runInFrameSection([&] {
        if (IGameData* data = game().getGameData()) {
            data->playBGM(music, false, 0.0f, 0.0f);
        }
    });
    if (setup) {
        const std::u16string resources = textAnswer(*setup, "getResourceDirectory");
        if (!resources.empty()) {
            m_floorData.resourceDirectory.assign(resources);
        }
    }
    setLoadingScreenEnabled(true);
    setupFloor(floorScriptPath);
}

void CDungeon::setupFloor(const std::u16string& floorScriptPath) {
    // Names each floor as it is entered, so a played-back run's log shows where it went.
    Tavrin::Utility::debugPrint(u"Floor: %s\n", floorScriptPath);
    const uint64_t errorsBefore = getScriptErrorCount();
    m_floorData.brightFloor = 0;
    m_cleared = false;
    auto device = Tavrin::AudioSystem::TvAudioSystem::getInstance()->getDevice();
    if (device) {
        device->setMute(false);
    }
    runInFrameSection([&] {
        stopMovie();
        if (Tavrin::Graphics::ITavrinRenderer* renderer = game().getRenderer()) {
            renderer->getTextureManager()->cleanTexture();
        }
    });
    if (device) {
        device->cleanUpCache();
    }
    m_floorData.backgroundColor = 0;

    m_floorData.currentBGMFilePath.assign(m_floorData.floorBGMFilePath.str());
    const std::u16string music = m_floorData.floorBGMFilePath.str();
    runInFrameSection([&] {
        if (IGameData* data = game().getGameData()) {
            data->playBGM(music, false, 0.0f, 0.0f);
        }
    });

    m_floorData.miniMapShown = 1;
    m_floorData.miniMapOffsetX = 0.0f;
    m_floorData.miniMapOffsetY = 0.0f;
    m_floorData.darknessEnabled = 1;
    m_floorData.robber = 0;
    m_floorData.maxAutoGenerateEnemyCount = 0;
    m_floorData.enemyAutoGenerateTurnCount = 0;
    resetAutoGeneration();
    if (m_pMapRenderer) {
        m_pMapRenderer->reset();
    }

    // The game thread sweeps the actions and releases the removed objects at the start of
    // every frame, also in the loading state: the old floor is taken apart under the frame lock.
    runInFrameSection([&] {
        if (m_pPlayer != nullptr) {
            removeActor(m_pPlayer);
        }
        if (m_pActionManager) {
            m_pActionManager->clear();
        }
        if (m_pTurnController) {
            m_pTurnController->clear();
        }
        m_floorItems.clear();
        m_enemyList.clear();
    });
    // The layers and the event script belong to the game thread: they go there, in order with
    // the pushes below. The old event layer goes with the layers.
    m_pEventLayer = nullptr;
    addDeferredCall([this] {
        releaseEventScript();
        game().getSceneSide().clearLayers();
    });
    runInFrameSection([&] {
        if (m_pMessageManager) {
            m_pMessageManager->clear();
        }
        if (m_pEffectManager) {
            m_pEffectManager->clear();
        }
    });

    std::shared_ptr<Actor::CActor> player;
    runInFrameSection([&] {
        if (IGameData* data = game().getGameData()) {
            player = data->getPlayer();
        }
    });
    if (player) {
        setupPlayer(player.get());
        addTurnActor(player, true);
    }
    setMap(std::make_shared<CMap>());

    auto script = std::make_shared<CScriptController>();
    if (!script->load(floorScriptPath, kFloorScriptCapacity)) {
        reportSetupFailure(floorScriptPath, "the floor script cannot be loaded");
        return;
    }
    if (!script->addCommands(ScriptContext::FloorScript)) {
        reportSetupFailure(floorScriptPath, "the floor script's binding tables cannot be added");
        return;
    }
    if (!script->run()) {
        reportSetupFailure(floorScriptPath, "the floor script's main chunk failed (the log says why)");
        return;
    }

    m_floorData.floorScriptPath.assign(floorScriptPath);
    m_floorData.floorNumber = numberAnswer(*script, "getFloorNumber");
    m_floorData.prevSceneType = numberAnswer(*script, "getPrevScene");
    m_floorData.nextSceneType = numberAnswer(*script, "getNextScene");
    m_floorData.prevDungeonScriptPath.assign(textAnswer(*script, "getPrevDungeon"));
    m_floorData.nextDungeonScriptPath.assign(textAnswer(*script, "getNextDungeon"));
    m_floorData.backMovieFilePath.assign(textAnswer(*script, "getBackMovieFilePath"));
    m_floorData.mapEffectFilePath.assign(textAnswer(*script, "getMapEffectFilePath"));
    m_floorData.maxAutoGenerateEnemyCount = numberAnswer(*script, "getMaxAutoGenerateEnemyCount");
    m_floorData.enemyAutoGenerateTurnCount = numberAnswer(*script, "getEnemyAutoGenerateTurnCount");

    std::u16string dungeonScript;
    runInFrameSection([&] {
        if (auto* replay = dynamic_cast<Replay::CReplayController*>(game().getReplayControl())) {
            dungeonScript = replay->getDungeonScript();
        }
    });
    m_floorData.dungeonScriptPath.assign(dungeonScript);

    if (!setupLoadingScreen()) {
        return;
    }
    callRequired(*script, "generate");
    m_pMap->rebuildRooms();
    if (!loadHudScript()) {
        // No floor is entered without its player: the loading screen stays until the fault is
        // mended (the error above names the script).
        releaseLoadingScreenScript();
        return;
    }

    if (m_pPlayer != nullptr) {
        if (!forcePutCellObject(m_pPlayer, m_pMap->getStartPosition())) {
            Tavrin::Utility::debugPrint(u"filed put cell player.\n");
        }
        track(m_pPlayer, kNonePoint);
        m_pPlayer->setDirection(kStartDirection);
        m_pPlayer->playMotion(u"Walk", true, true, true);
    }
    callRequired(*script, "setup");
    if (m_pPlayer != nullptr) {
        m_pPlayer->getPathFinder().attach(m_pPlayer->getMovableCellTable(), &m_pMap->getPathGrid());
    }

    std::shared_ptr<ISceneLayer> eventLayer = game().getSceneSide().createEventLayer();
    m_pEventLayer = eventLayer.get();
    addDeferredCall([eventLayer, playerLayer = m_pPlayerLayer] {
        ISceneSide& side = game().getSceneSide();
        if (eventLayer) {
            side.pushLayer(eventLayer);
        }
        if (playerLayer) {
            side.pushLayer(playerLayer);
        }
    });
    m_pMiniMapRenderer = std::make_unique<CMiniMapRenderer>(*this);

    const std::u16string dungeonPath = m_floorData.dungeonScriptPath.str();
    const int32_t floorNumber = m_floorData.floorNumber;
    runInFrameSection([&] {
        if (CGameDataManager* data = gameDataManager()) {
            // The same floor entered twice is listed twice.
            data->getExploredFloors().push_back(floorScriptPath);
            data->setAttained(dungeonPath, 1);
            data->setAttainedFloorNumber(dungeonPath, static_cast<uint32_t>(floorNumber));
        }
    });

    if (!m_enemyList.empty()) {
        const int32_t count = numberAnswer(*script, "getInitialEnemyCount");
        for (int32_t i = 0; i < count; ++i) {
            popEnemy(false);
        }
    }
    callRequired(*script, "setupEvent");
    setupMapEffect();

    const std::u16string backMovie = m_floorData.backMovieFilePath.str();
    const uint32_t background = m_floorData.backgroundColor;
    runInFrameSection([&] {
        if (!backMovie.empty()) {
            playMovie(backMovie, kBackMoviePriority, true);
        }
        setBackgroundColor(background);
    });
    if (m_pMapRenderer) {
        m_pMapRenderer->setDarkFloor(m_floorData.isDarknessEnabled());
        m_pMapRenderer->resetDarkness();
    }

    // A floor whose scripts failed somewhere is not whole: it is not made the suspend point.
    if (getScriptErrorCount() != errorsBefore) {
        Tavrin::Utility::debugPrint(u"Floor: %s failed in a script; not saved\n", floorScriptPath);
        return;
    }
    // The suspend point of the expedition. A failed save says so on stderr (the file and the
    // reason); the floor goes on without one, and the suspend menu saves again.
    runInFrameSection([] {
        if (IGameData* data = game().getGameData()) {
            data->setGlobalFlag(kSuspendedFlag, 1);
        }
    });
    CGameSaveDataContext context;
    CSaveDataController(context).saveDungeonData(0, *this);
}

bool CDungeon::setupLoadingScreen() {
    std::shared_ptr<CScriptController> screen =
        loadSetupScript(kLoadingScriptPath, kLoadingScriptCapacity, ScriptContext::LoadingScreen);
    if (!screen) {
        return false;
    }
    screen->call("initialize", 0,
                 {CScriptValue(m_floorData.floorScriptPath.str()),
                  CScriptValue(m_floorData.floorDirectory.str()),
                  CScriptValue(m_floorData.resourceDirectory.str()), CScriptValue(m_floorData.floorNumber)});
    setLoadingScreen(std::move(screen));
    return true;
}

bool CDungeon::loadHudScript() {
    m_pHudScript.reset();
    std::u16string path;
    runInFrameSection([&] {
        if (const CGameDataManager* data = gameDataManager()) {
            path = data->getPlayerHUDPath();
        }
    });
    std::shared_ptr<CScriptController> hud =
        loadSetupScript(path, kHudScriptCapacity, ScriptContext::DungeonHUD);
    if (!hud) {
        return false;
    }
    hud->call("setPlayer", 0, {CScriptValue(static_cast<void*>(m_pPlayer))});
    m_pHudScript = std::move(hud);
    return true;
}

void CDungeon::setupMapEffect() {
    const std::u16string path = m_floorData.mapEffectFilePath.str();
    if (path.empty()) {
        return;
    }
    // Asked of the archives' index: the movie reader may have an entry of its own open.
    const std::shared_ptr<IScriptReaderProvider> archives = getScriptReaderProvider();
    if (!archives || !archives->hasEntry(path + u".lcd")) {
        return;
    }
    // A map effect runs from the first update of the floor.
    if (m_pEffectManager) {
        m_pEffectManager->addScriptingEffect(path, {});
    }
}

void CDungeon::setupPlayer(Actor::CActor* player) {
    m_pPlayer = player;
    if (player == nullptr) {
        return;
    }
    player->setRemoved(false);
    m_pPlayerLayer = game().getSceneSide().createPlayerLayer(*this, *player);
    player->setAnimationSpeed(1.0f);
    if (auto* asPlayer = dynamic_cast<Actor::CPlayer*>(player)) {
        asPlayer->setPlayerLayer(m_pPlayerLayer.get());
    }

    const std::array<Item::CItem*, 3> equipped{
        player->getEquippedWeaponItem(), player->getEquippedShieldItem(), player->getEquippedAmuletItem()};
    for (size_t slot = 0; slot < equipped.size(); ++slot) {
        Item::CItem* item = equipped[slot];
        if (item == nullptr) {
            continue;
        }
        // The weapon and the shield are dressed again from an empty sprite.
        const auto& animation = slot == 0   ? player->getWeaponAnimation()
                                : slot == 1 ? player->getShieldAnimation()
                                            : nullptr;
        if (animation) {
            animation->clear();
        }
        // An item that names no attach script (an amulet) is worn as it is.
        if (item->getItemAttachScriptFileName().empty()) {
            continue;
        }
        CScriptController attach;
        if (!attach.load(item->getItemAttachScriptFileName(), kEquipmentScriptCapacity)) {
            continue;
        }
        if (!attach.addCommands(ScriptContext::EquipmentAttach)) {
            return;
        }
        if (attach.run()) {
            attach.call("attach", 0,
                        {CScriptValue(static_cast<void*>(player)), CScriptValue(static_cast<void*>(item))});
        }
    }

    // Due at the same turn counters whatever the counter stands at now (a resumed floor too).
    const int32_t turn = m_pTurnController ? m_pTurnController->getTurnCount() : 1;
    for (const TurnCountEvent& event : kTurnCountEvents) {
        player->removeTurnEvent(event.script, nullptr);
    }
    for (const TurnCountEvent& event : kTurnCountEvents) {
        // An event whose turn has passed would be queued empty, which the removal above cannot
        // match: every resume would add another to the floor's save.
        const int64_t delay = int64_t{event.dueTurn} - turn;
        if (delay < 0) {
            continue;
        }
        // Held to 32 bits: a counter set from outside may stand anywhere.
        player->addTurnEvent(event.script, static_cast<int32_t>(std::min<int64_t>(delay, INT32_MAX)),
                             nullptr);
    }
}

} // namespace Fenmoor::Dungeon
