/*
 * Script functions that forward to two renderers of the current dungeon, one for the map and one
 * for the minimap. Each call looks its renderer up afresh through the script host, reads whatever
 * arguments it takes from the Lua stack and passes them on, so nothing is remembered here between
 * calls. The int a function returns is Lua's count of results: a getter that finds no renderer
 * returns 0, and the script gets no value instead of false or zero. The table at the end binds the
 * functions to their script names.
 */
#include "game/script/MapRendererCommand.h"

#include "game/actor/Actor.h"
#include "game/dungeon/Dungeon.h"
#include "game/dungeon/MapRenderer.h"
#include "game/dungeon/MiniMapRenderer.h"
#include "game/script/ActorStatusCommand.h"
#include "game/script/ScriptArgs.h"
#include "game/script/ScriptHost.h"

#include <memory>

namespace Fenmoor::ScriptCommand {

using Dungeon::CMapRenderer;
using Dungeon::CMiniMapRenderer;

namespace {

namespace Args = ScriptArgs;

// The current dungeon keeps its renderers while it is current; the plain pointers serve the
// call, so nothing with a destructor stays alive in a bound function's frame.
CMapRenderer* currentView() {
    // A Lua error can leave a C function by longjmp, which skips destructors. The shared pointer
    // is therefore confined to this helper and released on return; callers must use the plain
    // pointer within the call and not store it.
    const std::shared_ptr<Dungeon::CDungeon> dungeon = getScriptHost()->getDungeon();
    return dungeon != nullptr ? dungeon->getMapRenderer() : nullptr;
}

// Looked up apart from the map renderer, because either one can be null while the other exists.
CMiniMapRenderer* currentMiniMap() {
    const std::shared_ptr<Dungeon::CDungeon> dungeon = getScriptHost()->getDungeon();
    return dungeon != nullptr ? dungeon->getMiniMapRenderer() : nullptr;
}

// Pushes x before y, so a script receives them in that order as two results. The 2 is handed
// straight back by the getters as their own result count.
int pushVector(lua_State* L, CMapRenderer::CVector vector) {
    Args::pushNumber(L, vector.x);
    Args::pushNumber(L, vector.y);
    return 2;
}

int getDrawOffset(lua_State* L) {
    const CMapRenderer* view = currentView();
    return view != nullptr ? pushVector(L, view->getDrawOffset()) : 0;
}

int setDrawOffset(lua_State* L) {
    if (CMapRenderer* view = currentView()) {
        view->setDrawOffset({Args::single(L, 1), Args::single(L, 2)});
    }
    return 0;
}

int getScreenDrawOffset(lua_State* L) {
    const CMapRenderer* view = currentView();
    return view != nullptr ? pushVector(L, view->getScreenDrawOffset()) : 0;
}

int setScreenDrawOffset(lua_State* L) {
    if (CMapRenderer* view = currentView()) {
        view->setScreenDrawOffset({Args::single(L, 1), Args::single(L, 2)});
    }
    return 0;
}

int resetScreenDrawOffset(lua_State*) {
    if (CMapRenderer* view = currentView()) {
        view->resetScreenDrawOffset();
    }
    return 0;
}

// The random flag is read only when a fourth argument is given.
int setShake(lua_State* L) {
    if (CMapRenderer* view = currentView()) {
        // The count includes an explicit nil, so a fourth argument of nil is still read as a flag,
        // while `setShake(5, 2, 3)` has a count of 3 and gives false without touching slot 4.
        const bool random = lua_gettop(L) >= 4 && Args::flag(L, 4);
        view->setShake(Args::integer(L, 1), Args::single(L, 2), Args::single(L, 3), random);
    }
    return 0;
}

int getFocusActor(lua_State* L) {
    const CMapRenderer* view = currentView();
    if (view == nullptr) {
        return 0;
    }
    // One result is returned whatever the focus is; no result at all means that there is no
    // renderer.
    Args::pushHandle(L, view->getFocusActor());
    return 1;
}

// A null handle lets the view follow the player; a handle that is no live actor is refused.
int setFocusActor(lua_State* L) {
    CMapRenderer* view = currentView();
    if (view == nullptr) {
        return 0;
    }
    // Null has to be tested first: actorArgument also yields null for a handle it refuses, so
    // folding the two branches into one would make a stale handle clear the focus.
    if (Args::handle(L, 1) == nullptr) {
        view->setFocusActor(nullptr);
    } else if (Actor::CActor* actor = actorArgument(L, 1)) {
        view->setFocusActor(actor);
    }
    return 0;
}

int getForceDrawAll(lua_State* L) {
    const CMapRenderer* view = currentView();
    if (view == nullptr) {
        return 0;
    }
    Args::pushFlag(L, view->isForceDrawAll());
    return 1;
}

int setForceDrawAll(lua_State* L) {
    if (CMapRenderer* view = currentView()) {
        view->setForceDrawAll(Args::flag(L, 1));
    }
    return 0;
}

int setDarkness(lua_State* L) {
    if (CMapRenderer* view = currentView()) {
        view->setDarkness(Args::flag(L, 1));
    }
    return 0;
}

int isDarkness(lua_State* L) {
    const CMapRenderer* view = currentView();
    if (view == nullptr) {
        return 0;
    }
    // The answer is the view's isDarkFloor; whether it echoes the flag last given to setDarkness
    // is up to the renderer.
    Args::pushFlag(L, view->isDarkFloor());
    return 1;
}

int setTemporaryBlind(lua_State* L) {
    if (CMapRenderer* view = currentView()) {
        view->setTemporaryBlind(Args::flag(L, 1));
    }
    return 0;
}

int setForceHideAllCellObjectOnMiniMap(lua_State* L) {
    // This switch belongs to the minimap renderer, so it has no effect until that one exists, even
    // when the map renderer is already there.
    if (CMiniMapRenderer* miniMap = currentMiniMap()) {
        miniMap->setForceHidden(Args::flag(L, 1));
    }
    return 0;
}

int isActorSeeThrough(lua_State* L) {
    const CMiniMapRenderer* miniMap = currentMiniMap();
    if (miniMap == nullptr) {
        return 0;
    }
    Args::pushFlag(L, miniMap->isActorSeeThrough());
    return 1;
}

int setActorSeeThrough(lua_State* L) {
    if (CMiniMapRenderer* miniMap = currentMiniMap()) {
        miniMap->setActorSeeThrough(Args::flag(L, 1));
    }
    return 0;
}

int isItemSeeThrough(lua_State* L) {
    const CMiniMapRenderer* miniMap = currentMiniMap();
    if (miniMap == nullptr) {
        return 0;
    }
    Args::pushFlag(L, miniMap->isItemSeeThrough());
    return 1;
}

int setItemSeeThrough(lua_State* L) {
    if (CMiniMapRenderer* miniMap = currentMiniMap()) {
        miniMap->setItemSeeThrough(Args::flag(L, 1));
    }
    return 0;
}

// Force is read at one or two arguments, the deferred flag at two.
void roomArguments(lua_State* L, bool& force, bool& deferred) {
    // No arguments give false and false, `(true)` gives force alone, `(true, true)` gives both,
    // and three or more leave both false. The two outputs are assigned in every case, so the
    // callers' initial values do not matter.
    const int count = lua_gettop(L);
    force = (count == 1 || count == 2) && Args::flag(L, 1);
    deferred = count == 2 && Args::flag(L, 2);
}

int enterRoom(lua_State* L) {
    if (CMapRenderer* view = currentView()) {
        bool force = false;
        bool deferred = false;
        roomArguments(L, force, deferred);
        view->enterRoom(force, deferred);
    }
    return 0;
}

int leaveRoom(lua_State* L) {
    if (CMapRenderer* view = currentView()) {
        bool force = false;
        bool deferred = false;
        roomArguments(L, force, deferred);
        view->leaveRoom(force, deferred);
    }
    return 0;
}

int applyDarkness(lua_State*) {
    if (CMapRenderer* view = currentView()) {
        view->applyDarkness();
    }
    return 0;
}

} // namespace

// A const at namespace scope is private to its file unless declared extern beforehand, so the
// header's declaration is what lets other files link to this table. That declaration carries no
// length, which is why scriptTableEnd() must stay the last entry.
const ScriptTableEntry kMapRendererTable[] = {
    scriptFunction<getDrawOffset>("getDrawOffset"),
    scriptFunction<setDrawOffset>("setDrawOffset"),
    scriptFunction<getScreenDrawOffset>("getScreenDrawOffset"),
    scriptFunction<setScreenDrawOffset>("setScreenDrawOffset"),
    scriptFunction<resetScreenDrawOffset>("resetScreenDrawOffset"),
    scriptFunction<setShake>("setShake"),
    scriptFunction<getFocusActor>("getFocusActor"),
    scriptFunction<setFocusActor>("setFocusActor"),
    scriptFunction<getForceDrawAll>("getForceDrawAll"),
    scriptFunction<setForceDrawAll>("setForceDrawAll"),
    scriptFunction<setDarkness>("setDarkness"),
    scriptFunction<isDarkness>("isDarkness"),
    scriptFunction<setTemporaryBlind>("setTemporaryBlind"),
    scriptFunction<setForceHideAllCellObjectOnMiniMap>("setForceHideAllCellObjectOnMiniMap"),
    scriptFunction<isActorSeeThrough>("isActorSeeThrough"),
    scriptFunction<setActorSeeThrough>("setActorSeeThrough"),
    scriptFunction<isItemSeeThrough>("isItemSeeThrough"),
    scriptFunction<setItemSeeThrough>("setItemSeeThrough"),
    scriptFunction<enterRoom>("enterRoom"),
    scriptFunction<leaveRoom>("leaveRoom"),
    scriptFunction<applyDarkness>("applyDarkness"),
    scriptTableEnd(),
};

} // namespace Fenmoor::ScriptCommand
