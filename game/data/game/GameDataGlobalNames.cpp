/*
 * Gives the Lua scripts tables that turn a story value's name into its index. Two constant lists
 * hold the pairs, and one helper writes a list as a subtable of the table on top of the Lua stack.
 * The tables carry indices only, not the values stored at them.
 */
#include "game/data/game/GameDataManager.h"

#include <lua5.1/lua.hpp>

#include <cstdint>
#include <span>

namespace Fenmoor {

namespace {

struct CGlobalName {
    const char* name;
    // Must stay below kGlobalCount (1,024): beyond it a get answers 0 and a set does nothing.
    int32_t index;
};

// The story values the scripts refer to by name.
constexpr CGlobalName kGlobalFlagNames[] = {
    {"BlacksmithWorked", 518},
    {"LiquorGiven", 519},
    {"BoughtPass", 520},
    {"PayedOffPass", 521},
    {"GlermInterested", 522},
    {"Tessivo", 523},
    {"VarnellaTalked", 524},
    {"HalvoTalked", 525},
    {"MorvantaFirstAttack", 526},
    {"RequestFromZumbra", 527},
    {"InvitationToGrottavel", 528},
    {"DiedInStory2", 556},
    {"HyperspaceOpened", 557},
    {"HyperspaceCleared", 558},
    {"GameCleared", 559},
    {"GameClearedTwice", 560},
    {"GrottavelCleared", 561},
    {"Earwig01", 650},
    {"Earwig02", 651},
    {"Earwig03", 652},
    {"Earwig04", 653},
    {"Earwig05", 654},
    {"Earwig06", 655},
    {"Earwig07", 656},
    {"Earwig08", 657},
    {"Earwig09", 658},
    {"Earwig10", 659},
    {"Earwig11", 660},
    {"Earwig12", 661},
    {"Earwig13", 662},
};

// Integers have an array of their own, so a number may repeat one from the flags: 518 is
// BlacksmithWorked there and InnCounter here.
constexpr CGlobalName kGlobalIntegerNames[] = {
    {"Q615ClearCounter", 514},       {"MainStoryCounter", 515},     {"PlusClearCounter", 516},
    {"EarwigCounter", 517},          {"InnCounter", 518},           {"BlacksmithCounter", 519},
    {"PayedAmountForPass", 520},     {"VarnellaFavorability", 521}, {"VarnellaFavorCap", 522},
    {"UdonDecisionRand", 523},       {"UdonProductIndex", 524},     {"UdonRecipeIndex", 525},
    {"IsmethReceivedTeaCount", 526}, {"LastEarwigNumber", 550},     {"LastDungeonPatternIndex", 551},
    {"LastShuffleMapIndex", 552},
};

static_assert(std::size(kGlobalFlagNames) == 30 && std::size(kGlobalIntegerNames) == 16);

// table[key] = {name = index, ...} on the table at the top of the stack.
void setNameTable(lua_State* L, const char* key, std::span<const CGlobalName> names) {
    lua_pushstring(L, key);
    lua_createtable(L, 0, static_cast<int>(names.size()));
    for (const CGlobalName& entry : names) {
        lua_pushstring(L, entry.name);
        lua_pushinteger(L, entry.index);
        // The new table lies at -3, under key and value; the call pops both.
        lua_settable(L, -3);
    }
    // Now the parent lies at -3, and popping key and subtable leaves the stack as it was.
    lua_settable(L, -3);
}

} // namespace

void CGameDataManager::registerGlobalFlags(lua_State* L) {
    setNameTable(L, "GlobalFlags", kGlobalFlagNames);
}

void CGameDataManager::registerGlobalIntegers(lua_State* L) {
    setNameTable(L, "GlobalIntegers", kGlobalIntegerNames);
}

void CGameDataManager::registerGlobalFloats(lua_State* L) {
    // An empty list still makes a table, so a script's lookup in it yields nil instead of an
    // error.
    setNameTable(L, "GlobalFloats", {});
}

} // namespace Fenmoor
