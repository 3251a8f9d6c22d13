#include "game/script/ItemInventoryCommand.h"

#include "game/actor/Actor.h"
#include "game/core/manager/GameManager.h"
#include "game/dungeon/Dungeon.h"
#include "game/dungeon/TurnController.h"
#include "game/item/Item.h"
#include "game/script/ActorStatusCommand.h"
#include "game/script/ItemCommand.h"
#include "game/script/ScriptArgs.h"
#include "game/script/ScriptHost.h"

#include <memory>

namespace Fenmoor::ScriptCommand {

namespace {

namespace Args = ScriptArgs;
using Item::CItem;

// The game data's player; none without game data.
std::shared_ptr<Actor::CActor> gamePlayer() {
    const IGameData* data = CGameManager::getInstance()->getGameData();
    return data != nullptr ? data->getPlayer() : nullptr;
}

std::shared_ptr<Dungeon::CDungeon> currentDungeon() {
    const std::shared_ptr<IScriptHost> host = getScriptHost();
    return host ? host->getDungeon() : nullptr;
}

// Whether the holder is the item or lies inside it: the holder would refuse such an item
// after it had already left the inventory, and the item with its contents would be lost.
bool holdsItself(const CItem* holder, const CItem* item) {
    for (const CItem* inside = holder; inside != nullptr; inside = inside->getParentItem()) {
        if (inside == item) {
            return true;
        }
    }
    return false;
}

} // namespace

int pushItemIntoItemList(lua_State* L) {
    CItem* holder = itemArgument(L, 1);
    CItem* item = itemArgument(L, 2);
    const std::shared_ptr<Actor::CActor> player = gamePlayer();
    if (holder == nullptr || item == nullptr || player == nullptr || holdsItself(holder, item)) {
        return 0;
    }
    // Out of the hand: the held picture goes with it.
    player->detachEquippedItem(item, true);
    if (item->getCell() != nullptr && player->findItem(item) == nullptr) {
        if (const std::shared_ptr<Dungeon::CDungeon> dungeon = currentDungeon()) {
            dungeon->toPlayerItem(item);
        }
    }
    // Only an item the player gave up moves: one held anywhere else stays where it is, so it
    // never has two owners.
    if (std::shared_ptr<CItem> taken = player->removeItem(item)) {
        holder->pushItemIntoItemList(std::move(taken));
    }
    return 0;
}

int popItemFromItemList(lua_State* L) {
    CItem* item = itemArgument(L, 2);
    const std::shared_ptr<Actor::CActor> player = gamePlayer();
    // Without a player the item stays in its holder rather than being dropped.
    if (item == nullptr || player == nullptr) {
        return 0;
    }
    if (std::shared_ptr<CItem> popped = CItem::popItemFromItemList(item)) {
        player->addItem(std::move(popped));
    }
    return 0;
}

int isOwner(lua_State* L) {
    const CItem* item = itemArgument(L, 1);
    const Actor::CActor* actor = actorArgument(L, 2);
    if (item == nullptr || actor == nullptr) {
        return Args::pushNils(L, 1);
    }
    Args::pushFlag(L, actor->findItem(item) != nullptr);
    return 1;
}

int removeItem(lua_State* L) {
    CItem* item = itemArgument(L, 1);
    if (item == nullptr) {
        return 0;
    }
    if (item->getParentItem() != nullptr) {
        CItem::popItemFromItemList(item);
        return 0;
    }
    const std::shared_ptr<Dungeon::CDungeon> dungeon = currentDungeon();
    if (dungeon == nullptr) {
        return 0;
    }
    if (const std::shared_ptr<Dungeon::CTurnController>& turns = dungeon->getTurnController()) {
        for (int32_t i = 0; i < turns->getActorCount(); ++i) {
            const std::shared_ptr<Actor::CActor> actor = turns->getActor(i);
            if (actor && actor->findItem(item)) {
                actor->removeItem(item);
                return 0;
            }
        }
    }
    dungeon->removeItem(item);
    return 0;
}

} // namespace Fenmoor::ScriptCommand
