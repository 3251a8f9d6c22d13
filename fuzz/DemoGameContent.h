#pragma once

#include "game/core/manager/GameManager.h"
#include "game/core/script/ScriptReaderProvider.h"
#include "game/item/ItemFactory.h"
#include "game/item/SignFactory.h"
#include "game/script/ScriptTableFactory.h"
#include "tools/lua-check/FolderReaderProvider.h"

#include <cstdlib>
#include <memory>

namespace Tavrin::Fuzz {

// Serves the demo game's scripts (content/, read as the archives would be) and sets up its item
// and sign factories in the game manager, as the game has them before it reads a save. Content
// that does not load is no finding of the input's: the run ends at once.
inline void setUpDemoItemsAndSigns() {
    Fenmoor::installScriptBindings();
    Fenmoor::setScriptReaderProvider(
        std::make_shared<Fenmoor::LuaCheck::CFolderReaderProvider>(TAVRIN_FUZZ_CONTENT));
    auto items = std::make_shared<Fenmoor::Item::CItemFactory>();
    auto signs = std::make_shared<Fenmoor::Item::Sign::CSignFactory>();
    if (!items->setup() || !signs->setup()) {
        std::abort();
    }
    Fenmoor::CGameManager* game = Fenmoor::CGameManager::getInstance();
    game->setItemFactory(items);
    game->setSignFactory(signs);
}

} // namespace Tavrin::Fuzz
