/*
 * Turns a script argument into a live map object by trying it as an actor, an item and a landform
 * in turn, so the script need not say which it is.
 */
#include "game/script/CellObjectArguments.h"

#include "engine/system/LiveObjects.h"
#include "game/actor/Actor.h"
#include "game/dungeon/Landform.h"
#include "game/item/Item.h"
#include "game/script/ActorStatusCommand.h"
#include "game/script/ItemCommand.h"
#include "game/script/ScriptArgs.h"

namespace Fenmoor::ScriptCommand {

Dungeon::CLandform* landformArgument(lua_State* L, int index) {
    void* handle = ScriptArgs::handle(L, index);
    return Tavrin::System::TvLiveObjects<Dungeon::CLandform>::isLive(handle)
               ? static_cast<Dungeon::CLandform*>(handle)
               : nullptr;
}

Dungeon::CCellObject* cellObjectArgument(lua_State* L, int index) {
    if (Actor::CActor* actor = actorArgument(L, index)) {
        return actor;
    }
    if (Item::CItem* item = itemArgument(L, index)) {
        return item;
    }
    // The last step needs no test of its own: its null is the answer for a handle of none of the
    // three kinds.
    return landformArgument(L, index);
}

} // namespace Fenmoor::ScriptCommand
