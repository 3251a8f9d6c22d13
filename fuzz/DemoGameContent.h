#pragma once

#include "game/core/manager/GameManager.h"
#include "game/core/script/ScriptReaderProvider.h"
#include "game/data/game/GameDataManager.h"
#include "game/item/ItemFactory.h"
#include "game/item/SignFactory.h"
#include "game/script/ScriptTableFactory.h"
#include "tools/lua-check/FolderReaderProvider.h"

#include <filesystem>
#include <memory>

namespace Tavrin::Fuzz {

// Serves the demo game's scripts (the folder `content`, laid out as content/, read as the archives
// would be) and sets up its item and sign factories in the game manager, as the game has them
// before it reads a save. False when the factories do not set up: content that does not load is
// no finding of an input's, and a fuzz target ends at once. Each script file is read from the
// disk once: every input sets up actors and items from the same scripts again.
inline bool setUpDemoItemsAndSigns(const std::filesystem::path& content) {
    Fenmoor::installScriptBindings();
    Fenmoor::setScriptReaderProvider(
        std::make_shared<Fenmoor::LuaCheck::CFolderReaderProvider>(content, true));
    auto items = std::make_shared<Fenmoor::Item::CItemFactory>();
    auto signs = std::make_shared<Fenmoor::Item::Sign::CSignFactory>();
    if (!items->setup() || !signs->setup()) {
        return false;
    }
    Fenmoor::CGameManager* game = Fenmoor::CGameManager::getInstance();
    game->setItemFactory(items);
    game->setSignFactory(signs);
    return true;
}

// Each input is read into game data of its own, released when the input is done: nothing one
// input read is still held when the next begins (so a finding replays from its input alone), and
// an input that keeps nothing frees what it allocated, which spares it libFuzzer's second run and
// leak scan for inputs that end with more allocations than they began with.
class CInputGameData final {
public:
    CInputGameData() {
        auto data = std::make_unique<Fenmoor::CGameDataManager>();
        m_data = data.get();
        Fenmoor::CGameManager::getInstance()->setGameData(std::move(data));
    }
    ~CInputGameData() { Fenmoor::CGameManager::getInstance()->setGameData(nullptr); }
    CInputGameData(const CInputGameData&) = delete;
    CInputGameData& operator=(const CInputGameData&) = delete;

    Fenmoor::CGameDataManager& operator*() const { return *m_data; }
    Fenmoor::CGameDataManager* get() const { return m_data; }

private:
    Fenmoor::CGameDataManager* m_data = nullptr;
};

} // namespace Tavrin::Fuzz
