/*
 * Lets scripts drive the script host's screen fade. Each bound function fetches the fade anew and
 * skips its work when there is none, so no pointer is kept between calls. The entry list fills the
 * table under construction, and its first entry nests the identifier table in it.
 */
#include "game/script/FadeCommand.h"

#include "game/core/manager/ScreenFade.h"
#include "game/script/ScriptArgs.h"
#include "game/script/ScriptHost.h"
#include "game/script/ScriptTable.h"

#include <iterator>

namespace Fenmoor {

namespace {

namespace Args = ScriptArgs;

IScreenFade* fade() {
    return getScriptHost()->getFade();
}

// start(type, seconds): the type's low 8 bits.
int start(lua_State* L) {
    // The mask keeps the value in 0..255: 257 becomes 1 and -1 becomes 255.
    const auto type = static_cast<uint8_t>(Args::integer(L, 1) & 0xFF);
    const float seconds = Args::single(L, 2);
    if (IScreenFade* screenFade = fade()) {
        screenFade->start(type, seconds);
    }
    return 0;
}

int isFinished(lua_State* L) {
    IScreenFade* screenFade = fade();
    // Without a fade the answer is true, so a script that waits for the end does not wait forever.
    Args::pushFlag(L, screenFade == nullptr || screenFade->isFinished());
    return 1;
}

int setRange(lua_State* L) {
    if (IScreenFade* screenFade = fade()) {
        screenFade->setRange(Args::single(L, 1), Args::single(L, 2));
    }
    return 0;
}

int setFadeColor(lua_State* L) {
    if (IScreenFade* screenFade = fade()) {
        screenFade->setFadeColor(Args::integer(L, 1), Args::integer(L, 2), Args::integer(L, 3));
    }
    return 0;
}

void setFadeTypes(lua_State* L) {
    static constexpr ScriptConstant kTypes[] = {
        {"eFadeNone", IScreenFade::eFadeNone},
        {"eFadeIn", IScreenFade::eFadeIn},
        {"eFadeOut", IScreenFade::eFadeOut},
    };
    lua_newtable(L);
    setScriptConstants(L, kTypes, std::size(kTypes));
    // Pops the new table, which leaves Fade on top for the entries that follow.
    lua_setfield(L, -2, "Types");
}

constexpr ScriptTableEntry kFadeTable[] = {
    scriptConstants(setFadeTypes),
    scriptFunction<start>("start"),
    scriptFunction<isFinished>("isFinished"),
    scriptFunction<setRange>("setRange"),
    scriptFunction<setFadeColor>("setFadeColor"),
    scriptTableEnd(),
};

} // namespace

void registerFadeTable(lua_State* L) {
    lua_newtable(L);
    setScriptTableEntries(L, kFadeTable);
    lua_setfield(L, -2, "Fade");
}

} // namespace Fenmoor
