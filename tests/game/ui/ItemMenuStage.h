#pragma once
// A small floor with the player on it, the real binding tables, the game's scene side with its
// layer stack and a canvas the script host draws on: the stage on which the demo item menu
// ("Script/UI/ItemMenu.lua") is run, from the content's sources or from the built archives.

#include "engine/graphics/RenderQueue.h"
#include "engine/input/VirtualKey.h"
#include "engine/thread/Singleton.h"
#include "game/core/manager/GameManager.h"
#include "game/core/script/ScriptReaderProvider.h"
#include "game/item/ItemFactory.h"
#include "game/script/GameManagerScriptHost.h"
#include "game/script/ScriptTableFactory.h"
#include "game/ui/GameSceneSide.h"
#include "tests/game/ui/WindowCanvas.h"
#include "tests/support/FloorKit/FloorKit.h"
#include "tests/support/HeldKeys.h"
#include "tools/lua-check/FolderReaderProvider.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace Fenmoor::Test {

class ItemMenuStage {
public:
    // A 3 x 3 room with the player in its middle; the scripts are read from `scripts`, the
    // canvas draws with the fonts of `fontDir`. The canvas is the game's 800 x 600 screen unless
    // a test asks for a larger one, to see what would be drawn beyond the screen.
    void setUp(const std::filesystem::path& scripts,
               const std::filesystem::path& fontDir = WindowCanvas::windowFontDir(),
               uint32_t canvasWidth = 800, uint32_t canvasHeight = 600) {
        canvas = std::make_unique<WindowCanvas>(canvasWidth, canvasHeight, fontDir);
        kit = std::make_unique<CFloorKit>(
            std::vector<std::string>{"#####", "#...#", "#...#", "#...#", "#####"});
        installScriptBindings();
        m_previousHost = setScriptHost(std::make_shared<CanvasScriptHost>(*canvas));
        m_previousScripts =
            setScriptReaderProvider(std::make_shared<LuaCheck::CFolderReaderProvider>(scripts));
        game = CGameManager::getInstance();
        auto installed = std::make_unique<SceneLayer::CGameSceneSide>();
        side = installed.get();
        game->setSceneSide(std::move(installed));
        keys = std::make_shared<Tavrin::InputSystem::TvVirtualKey>();
        keys->bind(CGameManager::kGameKeyCount - 1, 0, 0);
        game->setVirtualKey(keys);
        hands = std::make_unique<Hands>(keys);
        game->createRenderQueue();
        items = std::make_shared<Item::CItemFactory>();
        game->setItemFactory(items);
        ASSERT_TRUE(items->setup());
        player = &kit->placePlayer({2, 2});
    }
    // Everything goes before the game manager that holds it.
    void tearDown() {
        if (!canvas) {
            return;
        }
        game->getRenderQueue()->clear();
        game->setSceneSide(nullptr);
        player->getItemList().clear();
        kit.reset();
        game->setItemFactory(nullptr);
        setScriptReaderProvider(m_previousScripts);
        setScriptHost(m_previousHost);
        uninstallScriptBindings();
        canvas.reset();
        hands.reset();
        Tavrin::System::singleton<CGameManager>::release();
    }

    // The layers' update of one frame with exactly these keys held.
    void update(std::initializer_list<uint32_t> held) {
        hands->frame(held);
        side->updateLayers();
    }
    // A key as a person's hand works it, frame by frame: held for `frames` frames (pushed in the
    // first, its first repeat in the second, then repeating as a held key does), then let go for
    // a frame. Two frames are the shortest press that moves a cursor.
    void press(uint32_t key, uint32_t frames = 2) {
        for (uint32_t i = 0; i < frames; ++i) {
            update({key});
        }
        update({});
    }
    void press(std::initializer_list<uint32_t> keysInTurn) {
        for (uint32_t key : keysInTurn) {
            press(key);
        }
    }

    std::unique_ptr<WindowCanvas> canvas;
    std::unique_ptr<CFloorKit> kit;
    CGameManager* game = nullptr;
    SceneLayer::CGameSceneSide* side = nullptr;
    std::shared_ptr<Tavrin::InputSystem::TvVirtualKey> keys;
    std::unique_ptr<Hands> hands;
    std::shared_ptr<Item::CItemFactory> items;
    CFakeActor* player = nullptr;

private:
    std::shared_ptr<IScriptHost> m_previousHost;
    std::shared_ptr<IScriptReaderProvider> m_previousScripts;
};

} // namespace Fenmoor::Test
