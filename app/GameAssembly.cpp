#include "app/GameAssembly.h"

#include "app/ReplayRun.h"

#include "engine/audio/AudioSystem.h"
#include "engine/movie/MovieClock.h"
#include "game/core/script/ScriptController.h"
#include "game/data/game/GameDataManager.h"
#include "game/data/record/RecordManager.h"
#include "game/data/record/RecordNotice.h"
#include "game/data/replay/ReplayController.h"
#include "game/data/setting/SettingDataManager.h"
#include "game/dungeon/DungeonActionRequests.h"
#include "game/item/Autocomp.h"
#include "game/item/ItemFactory.h"
#include "game/item/SignFactory.h"
#include "game/save/legacy/LegacySaveLoader.h"
#include "game/scene/SceneFactory.h"
#include "game/scene/SceneHandOver.h"
#include "game/script/ScriptTableFactory.h"
#include "game/ui/Fade.h"
#include "game/ui/GameSceneSide.h"

namespace Fenmoor {

namespace {

// The shared textures and system sounds, read through a reader of the pool; a file that does
// not load is named on the debug output and start-up goes on.
CStartupStep commonDataStep(CGameManager& game) {
    return {u"commonData",
            [&game] {
                auto data = std::make_unique<CCommonDataManager>();
                data->load(game.getReaderPool().leaseStreamReader(), game.getRenderer()->getTextureManager(),
                           Tavrin::AudioSystem::TvAudioSystem::getInstance()->getDevice());
                game.setCommonData(std::move(data));
                return true;
            },
            [&game] { game.setCommonData(nullptr); }};
}

// The record manager and its notice, drawn from the popup window of the common data with the
// small font. The notice reads the manager's queue, so it goes first.
CStartupStep recordStep(CGameManager& game) {
    auto manager = std::make_shared<std::unique_ptr<Record::RecordManager>>();
    return {u"recordManager",
            [&game, manager] {
                *manager = std::make_unique<Record::RecordManager>();
                auto notice = std::make_unique<Record::CRecordNotice>();
                CCommonDataManager* common = game.getCommonData();
                notice->initialize(game.getRenderer()->getSprite(), manager->get(),
                                   common ? common->getTexture(CCommonDataManager::kPopupWindowTexture)
                                          : Tavrin::Graphics::TvTexturePtr(),
                                   game.createSmallFontRenderer());
                game.setRecordNotice(std::move(notice));
                return true;
            },
            [&game, manager] {
                game.setRecordNotice(nullptr);
                manager->reset();
            }};
}

// The one screen fade, filled over the renderer's viewport.
CStartupStep fadeStep(CGameManager& game) {
    return {u"fade",
            [&game] {
                game.setFade(std::make_unique<CFade>(game.getRenderer()));
                return true;
            },
            [&game] { game.setFade(nullptr); }};
}

// The scene hand-over blocks, cleared on scene changes by the scenes' clearing table.
CStartupStep settingDataStep(CGameManager& game) {
    return {u"settingData",
            [&game] {
                game.setSettingData(
                    std::make_unique<CSettingDataManager>(Scene::makeSceneHandOverClearing()));
                return true;
            },
            [&game] { game.setSettingData(nullptr); }};
}

// The scenes' side of the game: the scene layer stack the frame loop updates and draws, and
// the layers and windows the dungeon and its scripts make. Undone: the side that makes nothing.
CStartupStep sceneLayersStep(CGameManager& game) {
    return {u"sceneLayers",
            [&game] {
                game.setSceneSide(
                    std::make_unique<SceneLayer::CGameSceneSide>([&game] { return game.getFade(); }, &game));
                return true;
            },
            [&game] { game.setSceneSide(nullptr); }};
}

// The items' definitions, from "Script/Item/ItemSetup.lua"; a script that cannot be loaded or
// run stops the start-up.
CStartupStep itemFactoryStep(CGameManager& game) {
    return {u"itemFactory",
            [&game] {
                auto factory = std::make_shared<Item::CItemFactory>();
                if (!factory->setup()) {
                    return false;
                }
                game.setItemFactory(std::move(factory));
                return true;
            },
            [&game] { game.setItemFactory(nullptr); }};
}

// The signs' definitions, from "Script/Sign/SignSetup.lua", as the items'.
CStartupStep signFactoryStep(CGameManager& game) {
    return {u"signFactory",
            [&game] {
                auto factory = std::make_shared<Item::Sign::CSignFactory>();
                if (!factory->setup()) {
                    return false;
                }
                game.setSignFactory(std::move(factory));
                return true;
            },
            [&game] { game.setSignFactory(nullptr); }};
}

// The game's scenes, which the game thread starts with the start-up scene; the factory also
// checks the scene numbers the game model posts.
CStartupStep sceneFactoryStep(CGameManager& game) {
    return {u"sceneFactory",
            [&game] {
                auto factory = std::make_shared<Scene::CSceneFactory>();
                game.setSceneFactory(factory);
                game.setSceneJumpCheck(factory);
                return true;
            },
            [&game] {
                game.setSceneJumpCheck(nullptr);
                game.setSceneFactory(nullptr);
            }};
}

// The game data, installed before its new-game reset so that the new player takes its unique
// ID from it. A player whose scripts do not set up leaves the game without one; start-up goes on.
CStartupStep gameDataStep(CGameManager& game) {
    return {u"gameData",
            [&game] {
                auto data = std::make_unique<CGameDataManager>();
                CGameDataManager& installed = *data;
                game.setGameData(std::move(data));
                installed.reset();
                return true;
            },
            [&game] { game.setGameData(nullptr); }};
}

// The readers of the older save formats, which the save-data controller hands a file of
// versions 1 to 5; they fill the game manager's game data.
CStartupStep legacySaveStep(CGameManager& game) {
    return {u"legacySaveLoader",
            [&game] {
                game.setLegacySaveLoader(std::make_shared<CLegacySaveLoader>());
                return true;
            },
            [&game] { game.setLegacySaveLoader(nullptr); }};
}

// The replay controller, which the frame loop asks for its speed and hands the game keys. Its
// start merges the chunks of a recording that was cut short into a replay file.
CStartupStep replayStep(CGameManager& game) {
    return {u"replayController",
            [&game] {
                game.setReplayControl(std::make_unique<Replay::CReplayController>(game));
                return true;
            },
            [&game] { game.setReplayControl(nullptr); }};
}

// The developer's replay run, when the command line asks for one, with the movies paced by the
// frame loop's steps. Its undo runs once the game thread has ended and before the replay
// controller goes: a recording is written then.
CStartupStep replayRunStep(CGameManager& game, const CCommandLine& options) {
    return {u"replayRun",
            [&game, options] {
                if (options.isReplayRun()) {
                    game.setReplayRun(std::make_unique<CReplayRun>(game, options));
                    // From the first movie on, so that the title's, which plays on into the
                    // run, was paced by the frames from its start.
                    Theora::MovieClock::instance().setStepped(true);
                }
                return true;
            },
            [&game] {
                if (auto* run = dynamic_cast<CReplayRun*>(game.getReplayRun())) {
                    run->finish();
                }
                game.setReplayRun(nullptr);
                Theora::MovieClock::instance().setStepped(false);
            }};
}

// The actors', items' and damage's requests for actions, answered by the current dungeon's
// action manager.
CStartupStep actionRequestsStep(CGameManager& game) {
    return {u"actionRequests",
            [&game] {
                game.setActionRequests(std::make_unique<Action::CDungeonActionRequests>());
                return true;
            },
            [&game] { game.setActionRequests(nullptr); }};
}

// The item-name completion learns the items the new game has collected. The words stay with the
// manager's tree, which lives as long as the manager.
CStartupStep autocompStep(CGameManager& game) {
    return {u"autocomp",
            [&game] {
                if (const IGameData* data = game.getGameData()) {
                    Autocomp::rebuild(*game.getRadixTree(), *data);
                }
                return true;
            },
            [] {}};
}

// Every script state starts with the table Lua; the binding tables reach the game's services
// through the game manager.
CStartupStep scriptBindingsStep() {
    return {u"scriptBindings",
            [] {
                installScriptBindings();
                return true;
            },
            [] { uninstallScriptBindings(); }};
}

} // namespace

std::vector<CStartupStep> makeGameAssembly(CGameManager& game, const CCommandLine& options) {
    using Core = CGameManager::CoreStep;
    return {
        game.getCoreStep(Core::Archives),
        game.getCoreStep(Core::Graphics),
        game.getCoreStep(Core::GraphicsDevice),
        game.getCoreStep(Core::Renderer),
        game.getCoreStep(Core::RenderTarget),
        game.getCoreStep(Core::RenderQueue),
        fadeStep(game),
        game.getCoreStep(Core::Fonts),
        game.getCoreStep(Core::Audio),
        game.getCoreStep(Core::Random),
        scriptBindingsStep(),
        game.getCoreStep(Core::SceneListener),
        sceneFactoryStep(game),
        commonDataStep(game),
        settingDataStep(game),
        game.getCoreStep(Core::SoundEffects),
        sceneLayersStep(game),
        itemFactoryStep(game),
        signFactoryStep(game),
        recordStep(game),
        gameDataStep(game),
        legacySaveStep(game),
        replayStep(game),
        replayRunStep(game, options),
        actionRequestsStep(game),
        game.getCoreStep(Core::InputBindings),
        game.getCoreStep(Core::GameThreadExitHandler),
        autocompStep(game),
        game.getCoreStep(Core::GameThread),
    };
}

} // namespace Fenmoor
