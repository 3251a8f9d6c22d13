/*
 * Builds Lua tables from a dungeon's two ranking lists. Both script functions are one template,
 * rankingList, which differs only in the game data getter it is given; the dungeon is chosen by
 * the script path in argument 1. Each call copies the records into new tables, so a script that
 * changes them does not touch the game data.
 */
#include "game/script/GameRankingCommand.h"

#include "game/core/manager/GameManager.h"
#include "game/data/game/GameDataManager.h"
#include "game/data/game/PlayTime.h"
#include "game/script/ScriptArgs.h"

#include <utility>

namespace Fenmoor::ScriptCommand {

namespace {

namespace Args = ScriptArgs;

using ListGetter = CResultRanking::List* (CGameDataManager::*)(const std::u16string&);

// Needs the target table on top of the stack; the pushed text moves it to -2, and setting the
// field pops the text again.
void setTextField(lua_State* L, const char* key, std::u16string_view text) {
    Args::pushText(L, text);
    lua_setfield(L, -2, key);
}

template <ListGetter Get> int rankingList(lua_State* L) {
    std::u16string path;
    Args::text(L, 1, path);
    auto* data = dynamic_cast<CGameDataManager*>(CGameManager::getInstance()->getGameData());
    const CResultRanking::List* list = data != nullptr ? (data->*Get)(path) : nullptr;
    // Made before the test for a list, so a script can loop over the result without testing for
    // nil.
    lua_newtable(L);
    if (list == nullptr) {
        return 1;
    }
    for (size_t i = 0; i < list->size(); ++i) {
        const CResultInfo& record = (*list)[i];
        lua_newtable(L);
        setTextField(L, "name", record.playerName.view());
        Args::pushNarrowText(L, formatPlayTime(record.elapsedSeconds));
        lua_setfield(L, -2, "time");
        Args::pushInteger(L, record.score);
        lua_setfield(L, -2, "score");
        // Whether the slot holds a run, and how it ended (the extra menu lists both).
        for (const auto& [key, flag] :
             {std::pair{"valid", record.valid}, std::pair{"cleared", record.cleared},
              std::pair{"returned", record.returned}, std::pair{"retired", record.retired},
              std::pair{"dead", record.dead}}) {
            // Lua takes the number 0 as true, so the stored flag is turned into a boolean first.
            Args::pushFlag(L, flag != 0);
            lua_setfield(L, -2, key);
        }
        // Slots without a run are listed too, with valid false; slot 0 goes to key 1.
        lua_rawseti(L, -2, static_cast<int>(i + 1));
    }
    return 1;
}

} // namespace

const ScriptTableEntry kGameRankingTable[] = {
    scriptFunction<rankingList<&CGameDataManager::getScoreAttackRankingList>>("getScoreAttackRankingList"),
    scriptFunction<rankingList<&CGameDataManager::getTimeAttackRankingList>>("getTimeAttackRankingList"),
    scriptTableEnd(),
};

} // namespace Fenmoor::ScriptCommand
