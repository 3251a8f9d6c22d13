/*
 * Gives scripts handles to shared textures and system sounds, looked up by index in the game
 * manager's common data. Both functions push one handle in any case, and it holds null when there
 * is no common data.
 */
#include "game/script/GameCommonDataCommand.h"

#include "game/core/manager/GameManager.h"
#include "game/script/ScriptArgs.h"

namespace Fenmoor::ScriptCommand {

namespace {

namespace Args = ScriptArgs;

int getTexture(lua_State* L) {
    const CCommonDataManager* common = CGameManager::getInstance()->getCommonData();
    const int32_t index = Args::integer(L, 1);
    const void* texture = nullptr;
    if (common != nullptr) {
        // The reference taken here goes again at once; the common data keeps the texture.
        texture = common->getTexture(index).get();
    }
    Args::pushHandle(L, texture);
    return 1;
}

int getSystemSE(lua_State* L) {
    const CCommonDataManager* common = CGameManager::getInstance()->getCommonData();
    // The index argument is read only when there is common data to look it up in.
    Args::pushHandle(L, common != nullptr ? common->getSystemSE(Args::integer(L, 1)) : nullptr);
    return 1;
}

} // namespace

const ScriptTableEntry kGameCommonDataTable[] = {
    scriptFunction<getTexture>("getTexture"),
    scriptFunction<getSystemSE>("getSystemSE"),
    scriptTableEnd(),
};

} // namespace Fenmoor::ScriptCommand
