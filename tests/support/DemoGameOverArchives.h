#pragma once

#include "game/core/manager/GameManager.h"
#include "game/data/game/GameDataManager.h"
#include "game/data/setting/SettingDataManager.h"
#include "game/item/ItemFactory.h"
#include "game/item/SignFactory.h"
#include "game/script/ScriptTableFactory.h"
#include "tests/support/TestPaths.h"
#include "tools/legacy-samples/ArchiveFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace Fenmoor::Test {

// The demo game as the application assembles it for loading or saving a slot: the scripts over
// the built archives, the item and sign factories, the setting blocks and the game data. What
// `install` put in place is taken away again when the object goes.
class DemoGameOverArchives {
public:
    DemoGameOverArchives() = default;
    DemoGameOverArchives(const DemoGameOverArchives&) = delete;
    DemoGameOverArchives& operator=(const DemoGameOverArchives&) = delete;

    ::testing::AssertionResult install() {
        auto archives = std::make_shared<Tools::LegacySamples::CArchiveFolder>();
        std::string error;
        if (!archives->mount(Tavrin::Test::dataDir(), error)) {
            return ::testing::AssertionFailure() << error;
        }
        installScriptBindings();
        m_previous = setScriptReaderProvider(archives);
        m_installed = true;
        CGameManager* game = CGameManager::getInstance();
        auto items = std::make_shared<Item::CItemFactory>();
        auto signs = std::make_shared<Item::Sign::CSignFactory>();
        if (!items->setup() || !signs->setup()) {
            return ::testing::AssertionFailure() << "the item or sign factory does not set up";
        }
        game->setItemFactory(items);
        game->setSignFactory(signs);
        game->setSettingData(std::make_unique<CSettingDataManager>());
        auto data = std::make_unique<CGameDataManager>();
        m_gameData = data.get();
        game->setGameData(std::move(data));
        return ::testing::AssertionSuccess();
    }
    ~DemoGameOverArchives() {
        if (!m_installed) {
            return;
        }
        CGameManager* game = CGameManager::getInstance();
        game->setGameData(nullptr);
        game->setSettingData(nullptr);
        game->setSignFactory(nullptr);
        game->setItemFactory(nullptr);
        setScriptReaderProvider(m_previous);
        uninstallScriptBindings();
    }

    CGameDataManager& gameData() { return *m_gameData; }

private:
    std::shared_ptr<IScriptReaderProvider> m_previous;
    CGameDataManager* m_gameData = nullptr;
    bool m_installed = false;
};

} // namespace Fenmoor::Test
