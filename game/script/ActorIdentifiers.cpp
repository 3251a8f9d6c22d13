/*
 * Gives scripts two tables that turn a code into its array position, and a test that takes such a
 * group number together with an actor handle.
 */
#include "game/script/ActorIdentifiers.h"

#include "engine/system/LiveObjects.h"
#include "game/actor/Actor.h"
#include "game/actor/ActorIDs.h"
#include "game/script/ScriptArgs.h"
#include "game/script/ScriptTable.h"

namespace Fenmoor {
namespace {

// Needs the receiving table on top of the stack. Reordering the array changes the numbers scripts
// see, and a repeated code keeps its last position.
void setCodeTable(lua_State* L, const char* name, const char* const* codes, int32_t count) {
    lua_pushstring(L, name);
    lua_createtable(L, 0, count);
    for (int32_t i = 0; i < count; ++i) {
        lua_pushstring(L, codes[i]);
        lua_pushinteger(L, i);
        lua_settable(L, -3);
    }
    // The name and the filled table lie above the receiving table, hence -3; both are popped, so
    // the next call finds it on top again.
    lua_settable(L, -3);
}

// isActorGroup(actor, group): a null actor or one that no longer exists is in no group.
int isActorGroupBinding(lua_State* L) {
    auto* actor = ScriptArgs::handle<Actor::CActor>(L, 1);
    const int32_t group = ScriptArgs::integer(L, 2);
    const bool live = Tavrin::System::TvLiveObjects<Actor::CActor>::isLive(actor);
    // Liveness is tested first, and the && below then keeps a dead handle from reaching
    // isActorGroup.
    ScriptArgs::pushFlag(L, live && isActorGroup(actor, group));
    return 1;
}

} // namespace

void registerActorIDs(lua_State* L) {
    setCodeTable(L, "ActorIDs", kActorIDCodes, kActorIDCount);
    setCodeTable(L, "ActorGroup", kActorGroupCodes, kActorGroupCount);
    lua_pushstring(L, "isActorGroup");
    lua_pushcclosure(L, &scriptBoundary<isActorGroupBinding>, 0);
    lua_settable(L, -3);
}

} // namespace Fenmoor
