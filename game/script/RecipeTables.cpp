/*
 * Copies recipe lists built by the item code into nested Lua tables for scripts. Both push
 * functions work from the outside in: a table is created, filled while it is on top of the stack,
 * then stored into the table beneath it, which pops it. Pushes and stores must therefore stay
 * paired, so that just the finished outer table is left for the caller.
 */
#include "game/script/RecipeTables.h"

#include "game/core/manager/GameManager.h"
#include "game/item/ItemFactory.h"
#include "game/script/ScriptArgs.h"

namespace Fenmoor::ScriptCommand {

namespace {

// table[key] = text, or nothing for a null text (the key stays nil).
void setTextField(lua_State* L, const char* key, const char* text) {
    if (text != nullptr) {
        lua_pushstring(L, text);
        // The text is on top now, so the table being filled is at -2; the store pops the text and
        // brings the table back to the top.
        lua_setfield(L, -2, key);
    }
}

void setNumberField(lua_State* L, const char* key, uint32_t value) {
    ScriptArgs::pushUnsigned(L, value);
    lua_setfield(L, -2, key);
}

// Game.blending.getRecipes(): an ingredient's catalog list is the item factory's type of its
// ID, so without a factory every name is empty.
int getBlendingRecipes(lua_State* L) {
    const Item::CItemFactory* factory = CGameManager::getInstance()->getItemFactory();
    pushBlendingRecipes(L, CGameManager::getInstance()->getGameData(), [factory](uint32_t itemID) {
        return factory != nullptr ? factory->getItemType(itemID) : 0;
    });
    return 1;
}

} // namespace

// The header declares this array without a size, so the closing scriptTableEnd() entry marks where
// it stops and has to stay last.
const ScriptTableEntry kBlendingTable[] = {
    scriptFunction<getBlendingRecipes>("getRecipes"),
    scriptTableEnd(),
};

void pushBlendingRecipes(lua_State* L, const IGameData* gameData, const Item::ItemTypeLookup& getItemType) {
    const std::vector<Item::CBlendingRecipe> recipes = Item::buildBlendingRecipes(gameData, getItemType);
    // The size only reserves array slots; an empty book still gives a table, not nil.
    lua_createtable(L, static_cast<int>(recipes.size()), 0);
    for (size_t i = 0; i < recipes.size(); ++i) {
        const Item::CBlendingRecipe& recipe = recipes[i];
        lua_createtable(L, 0, 3);
        ScriptArgs::pushFlag(L, recipe.isProduct);
        lua_setfield(L, -2, "isProduct");
        ScriptArgs::pushNarrowText(L, recipe.productName);
        lua_setfield(L, -2, "productName");
        lua_createtable(L, static_cast<int>(recipe.recipes.size()), 0);
        for (size_t j = 0; j < recipe.recipes.size(); ++j) {
            lua_createtable(L, 2, 0);
            ScriptArgs::pushNarrowText(L, recipe.recipes[j].first);
            lua_rawseti(L, -2, 1);
            ScriptArgs::pushNarrowText(L, recipe.recipes[j].second);
            lua_rawseti(L, -2, 2);
            // The finished pair is on top and the list is at -2. Lua lists start at 1, so j = 0
            // goes to key 1.
            lua_rawseti(L, -2, static_cast<int>(j + 1));
        }
        // Set even when the inner loop never ran, so a script can walk `recipes` without testing
        // for nil.
        lua_setfield(L, -2, "recipes");
        lua_rawseti(L, -2, static_cast<int>(i + 1));
    }
}

void pushItemRecipes(lua_State* L, bool all) {
    const std::vector<Item::CItemRecipe> recipes = Item::buildItemRecipes(all);
    lua_createtable(L, static_cast<int>(recipes.size()), 0);
    for (size_t i = 0; i < recipes.size(); ++i) {
        const Item::CItemRecipe& recipe = recipes[i];
        lua_createtable(L, 0, 3);
        setTextField(L, "name", recipe.name);
        setNumberField(L, "id", recipe.id);
        lua_createtable(L, static_cast<int>(recipe.recipes.size()), 0);
        for (size_t j = 0; j < recipe.recipes.size(); ++j) {
            const Item::CRecipeIngredients& pair = recipe.recipes[j];
            lua_createtable(L, 0, 4);
            // The table for this pair must be on top here, as both helpers write to whatever lies
            // directly under the value they push.
            setTextField(L, "name1", pair.name1);
            setNumberField(L, "id1", pair.id1);
            setTextField(L, "name2", pair.name2);
            setNumberField(L, "id2", pair.id2);
            lua_rawseti(L, -2, static_cast<int>(j + 1));
        }
        lua_setfield(L, -2, "recipes");
        lua_rawseti(L, -2, static_cast<int>(i + 1));
    }
}

} // namespace Fenmoor::ScriptCommand
