/*
 * Exposes landforms to Lua as the table `Landform`, with sub-tables for the parameter block,
 * scripted actions and the items a landform holds. Calls resolve argument 1 with landformArgument
 * and then work on the live object; for a refused landform getters push nil and the other
 * functions change nothing. Actions and items added from elsewhere go through the current dungeon,
 * while the other item functions work on the landform's own list. CLandformCommand::registerTable
 * installs the finished table in a controller's Lua state.
 */
#include "game/script/LandformCommand.h"

#include "game/actor/Actor.h"
#include "game/core/manager/GameManager.h"
#include "game/core/script/ScriptController.h"
#include "game/core/settings/DrawLayer.h"
#include "game/dungeon/ActionManager.h"
#include "game/dungeon/Dungeon.h"
#include "game/dungeon/Landform.h"
#include "game/dungeon/LandformIDs.h"
#include "game/dungeon/MapCell.h"
#include "game/dungeon/ScriptingAction.h"
#include "game/item/Item.h"
#include "game/item/ItemFactory.h"
#include "game/script/ActorStatusCommand.h"
#include "game/script/CellObjectArguments.h"
#include "game/script/ItemCommand.h"
#include "game/script/ScriptArgs.h"
#include "game/script/ScriptHost.h"
#include "game/script/ScriptValueArgs.h"

#include <memory>
#include <string>
#include <vector>

namespace Fenmoor::ScriptCommand {

namespace {

namespace Args = ScriptArgs;
using Dungeon::CLandform;
using Dungeon::CLandformParameter;

// Wraps the out-parameter form of Args::text so that it can be used inside an expression. The
// string starts out empty, and the outcome of the read is not reported to the caller.
std::u16string wideText(lua_State* L, int index) {
    std::u16string text;
    Args::text(L, index, text);
    return text;
}

// --- identity, drawing and scripts ---

int getLandformID(lua_State* L) {
    const CLandform* landform = landformArgument(L, 1);
    if (landform == nullptr) {
        return Args::pushNils(L, 1);
    }
    Args::pushInteger(L, landform->getLandformID());
    return 1;
}

// The ID is stored as given; it is not compared here with the constants that registerLandformIDs
// adds to the same table.
int setLandformID(lua_State* L) {
    if (CLandform* landform = landformArgument(L, 1)) {
        landform->setLandformID(Args::integer(L, 2));
    }
    return 0;
}

// Returns two values, x and y. A refused landform gives two nils, so the number of results stays
// the same in both cases.
int getDrawPosition(lua_State* L) {
    const CLandform* landform = landformArgument(L, 1);
    if (landform == nullptr) {
        return Args::pushNils(L, 2);
    }
    const Dungeon::CDrawPosition position = landform->getDrawPosition();
    Args::pushNumber(L, position.x);
    Args::pushNumber(L, position.y);
    return 2;
}

// Reads a different accessor from getDrawPosition, so the two script functions are not
// interchangeable.
int getLandformDrawPosition(lua_State* L) {
    const CLandform* landform = landformArgument(L, 1);
    if (landform == nullptr) {
        return Args::pushNils(L, 2);
    }
    Args::pushNumber(L, landform->getLandformDrawPosition().x);
    Args::pushNumber(L, landform->getLandformDrawPosition().y);
    return 2;
}

int setName(lua_State* L) {
    if (CLandform* landform = landformArgument(L, 1)) {
        landform->setName(wideText(L, 2));
    }
    return 0;
}

int getName(lua_State* L) {
    const CLandform* landform = landformArgument(L, 1);
    if (landform == nullptr) {
        return Args::pushNils(L, 1);
    }
    Args::pushText(L, landform->getName());
    return 1;
}

// Both components are replaced together. To move only x, a script first reads the pair with
// getDrawOffset and passes the old y back.
int setDrawOffset(lua_State* L) {
    if (CLandform* landform = landformArgument(L, 1)) {
        landform->setDrawOffset({Args::single(L, 2), Args::single(L, 3)});
    }
    return 0;
}

int getDrawOffset(lua_State* L) {
    const CLandform* landform = landformArgument(L, 1);
    if (landform == nullptr) {
        return Args::pushNils(L, 2);
    }
    Args::pushNumber(L, landform->getDrawOffset().x);
    Args::pushNumber(L, landform->getDrawOffset().y);
    return 2;
}

int getDataDirectory(lua_State* L) {
    const CLandform* landform = landformArgument(L, 1);
    if (landform == nullptr) {
        return Args::pushNils(L, 1);
    }
    Args::pushText(L, landform->getDataDirectory());
    return 1;
}

// Passes on the bare pointer from get(), so the script gains no share in the animation's ownership
// and should not keep the handle longer than the landform keeps the animation.
int getBasicAnimation(lua_State* L) {
    const CLandform* landform = landformArgument(L, 1);
    if (landform == nullptr) {
        return Args::pushNils(L, 1);
    }
    Args::pushHandle(L, landform->getAnimation().get());
    return 1;
}

// Stores only the file name; the script is neither loaded nor run by this call.
int setActionEventScriptFileName(lua_State* L) {
    if (CLandform* landform = landformArgument(L, 1)) {
        landform->setActionEventScriptFileName(wideText(L, 2));
    }
    return 0;
}

int getActionEventScriptFileName(lua_State* L) {
    const CLandform* landform = landformArgument(L, 1);
    if (landform == nullptr) {
        return Args::pushNils(L, 1);
    }
    Args::pushText(L, landform->getActionEventScriptFileName());
    return 1;
}

// (l) -> x, y of its cell; -1, -1 off any cell.
int getCellPoint(lua_State* L) {
    const CLandform* landform = landformArgument(L, 1);
    if (landform == nullptr) {
        return Args::pushNils(L, 2);
    }
    const Dungeon::CMapCell* cell = landform->getCell();
    // A landform off the map gives -1, -1, whereas a refused one gives nil, nil, so a script can
    // tell the two cases apart.
    const Dungeon::CPoint point = cell != nullptr ? cell->getPoint() : Dungeon::CPoint{-1, -1};
    Args::pushInteger(L, point.x);
    Args::pushInteger(L, point.y);
    return 2;
}

// Nil stands for three cases at once: a refused landform, one that is on no cell, and a cell that
// belongs to no room. A script that has to separate them can ask getCellPoint first.
int getRoom(lua_State* L) {
    const CLandform* landform = landformArgument(L, 1);
    const Dungeon::CMapCell* cell = landform != nullptr ? landform->getCell() : nullptr;
    if (cell == nullptr || cell->getRoom() == nullptr) {
        return Args::pushNils(L, 1);
    }
    Args::pushHandle(L, cell->getRoom());
    return 1;
}

// Only sets the landform's turn state to waiting; the call itself does not advance any other
// object's turn.
int endTurn(lua_State* L) {
    if (CLandform* landform = landformArgument(L, 1)) {
        landform->setTurnState(Dungeon::CTurn::TurnState_Waiting);
    }
    return 0;
}

// --- Status ---

int setDrawPriority(lua_State* L) {
    if (CLandform* landform = landformArgument(L, 1)) {
        // The getDrawPriority called here turns a layer name into a priority. The script function
        // of that name is bound to getDrawPriorityOf below, which does the reverse.
        landform->getStatus().setDrawPriority(getDrawPriority(wideText(L, 2)));
    }
    return 0;
}

// (l) -> the layer name of the draw priority; nil for a priority without one.
int getDrawPriorityOf(lua_State* L) {
    const CLandform* landform = landformArgument(L, 1);
    // One null name covers both a refused landform and a priority without a name, so a single test
    // below handles both.
    const char16_t* name =
        landform != nullptr ? getDrawPriorityName(landform->getStatus().drawPriority) : nullptr;
    if (name == nullptr) {
        return Args::pushNils(L, 1);
    }
    Args::pushText(L, name);
    return 1;
}

// One body for every flag of the parameter block, with the field chosen at compile time by a
// member pointer. The script's value is stored as exactly 1 or 0. Only uint8_t members fit the
// parameter, so a field of another type does not compile.
template <uint8_t CLandformParameter::*Flag> int setFlag(lua_State* L) {
    if (CLandform* landform = landformArgument(L, 1)) {
        landform->getStatus().*Flag = Args::flag(L, 2) ? 1 : 0;
    }
    return 0;
}

// Any nonzero byte reads as true, so the result does not depend on the flag having been written as
// 1 by setFlag.
template <uint8_t CLandformParameter::*Flag> int isFlag(lua_State* L) {
    const CLandform* landform = landformArgument(L, 1);
    if (landform == nullptr) {
        return Args::pushNils(L, 1);
    }
    Args::pushFlag(L, landform->getStatus().*Flag != 0);
    return 1;
}

// Writes the member directly, with no setter or limit in between, so negative numbers are stored
// as they come. Anything that must happen when such a field changes has to be done elsewhere.
template <int32_t CLandformParameter::*Field> int setInteger(lua_State* L) {
    if (CLandform* landform = landformArgument(L, 1)) {
        landform->getStatus().*Field = Args::integer(L, 2);
    }
    return 0;
}

// The reading half of setInteger; the two are used in pairs in kStatusTable with the same member
// pointer.
template <int32_t CLandformParameter::*Field> int getInteger(lua_State* L) {
    const CLandform* landform = landformArgument(L, 1);
    if (landform == nullptr) {
        return Args::pushNils(L, 1);
    }
    Args::pushInteger(L, landform->getStatus().*Field);
    return 1;
}

// Argument 2 is the index and argument 3 the value. The index is handed on as the script gave it,
// without a shift between Lua's counting from 1 and C++'s counting from 0.
int setBoolValueAt(lua_State* L) {
    if (CLandform* landform = landformArgument(L, 1)) {
        landform->getStatus().setBoolValueAt(Args::integer(L, 2), Args::flag(L, 3));
    }
    return 0;
}

int getBoolValueAt(lua_State* L) {
    const CLandform* landform = landformArgument(L, 1);
    if (landform == nullptr) {
        return Args::pushNils(L, 1);
    }
    Args::pushFlag(L, landform->getStatus().getBoolValueAt(Args::integer(L, 2)));
    return 1;
}

// Same argument order as setBoolValueAt. The bool, int and float values have separate accessors,
// so a script should read a value back with the getter of the kind it wrote.
int setIntValueAt(lua_State* L) {
    if (CLandform* landform = landformArgument(L, 1)) {
        landform->getStatus().setIntValueAt(Args::integer(L, 2), Args::integer(L, 3));
    }
    return 0;
}

int getIntValueAt(lua_State* L) {
    const CLandform* landform = landformArgument(L, 1);
    if (landform == nullptr) {
        return Args::pushNils(L, 1);
    }
    Args::pushInteger(L, landform->getStatus().getIntValueAt(Args::integer(L, 2)));
    return 1;
}

int setFloatValueAt(lua_State* L) {
    if (CLandform* landform = landformArgument(L, 1)) {
        landform->getStatus().setFloatValueAt(Args::integer(L, 2), Args::single(L, 3));
    }
    return 0;
}

int getFloatValueAt(lua_State* L) {
    const CLandform* landform = landformArgument(L, 1);
    if (landform == nullptr) {
        return Args::pushNils(L, 1);
    }
    Args::pushNumber(L, landform->getStatus().getFloatValueAt(Args::integer(L, 2)));
    return 1;
}

// --- Action ---

// Queues the landform's scripted action on the current dungeon; dropped without one.
void pushLandformAction(CLandform* landform, const std::u16string& script, Dungeon::CCellObject* target) {
    // The shared pointer keeps the dungeon alive until the action has been handed over. The action
    // receives plain pointers to landform and target, and the target may be null.
    const std::shared_ptr<Dungeon::CDungeon> dungeon = getScriptHost()->getDungeon();
    if (dungeon && dungeon->getActionManager()) {
        dungeon->getActionManager()->pushAction(
            std::make_shared<Action::CScriptingAction>(script, landform, target));
    }
}

// (l, script, [target]): the target only from exactly three arguments.
int doActionScript(lua_State* L) {
    if (CLandform* landform = landformArgument(L, 1)) {
        // With (l, script, target) the target is resolved; with two arguments, or with four, it is
        // null, even if argument 3 is a valid object.
        pushLandformAction(landform, wideText(L, 2),
                           Args::hasOptional(L, 3) ? cellObjectArgument(L, 3) : nullptr);
    }
    return 0;
}

// Differs from doActionScript in that argument 3 is read whatever the number of arguments, so
// extra ones do not drop the target.
int doActionScriptFor(lua_State* L) {
    if (CLandform* landform = landformArgument(L, 1)) {
        pushLandformAction(landform, wideText(L, 2), cellObjectArgument(L, 3));
    }
    return 0;
}

// --- Item ---

int getItemCount(lua_State* L) {
    CLandform* landform = landformArgument(L, 1);
    if (landform == nullptr) {
        return Args::pushNils(L, 1);
    }
    Args::pushInteger(L, static_cast<int32_t>(landform->getItemList().size()));
    return 1;
}

// (l, i) -> item i from 0; nil outside the list.
int getItem(lua_State* L) {
    CLandform* landform = landformArgument(L, 1);
    const int32_t index = Args::integer(L, 2);
    // The null test must come first, because the size is read through the landform, and the
    // negative test precedes the cast to size_t. With three items, indices 0 to 2 give a handle
    // and 3 gives nil, unlike Lua's own lists, which start at 1.
    if (landform == nullptr || index < 0 || static_cast<size_t>(index) >= landform->getItemList().size()) {
        return Args::pushNils(L, 1);
    }
    Args::pushHandle(L, landform->getItemList()[static_cast<size_t>(index)].get());
    return 1;
}

// (l, item ID, [index]): made by the item factory; inserted at an index of 0 or more given as
// exactly the third argument, appended otherwise. Nil when no item could be made.
int createItem(lua_State* L) {
    CLandform* landform = landformArgument(L, 1);
    const Item::CItemFactory* factory = CGameManager::getInstance()->getItemFactory();
    if (landform == nullptr || factory == nullptr) {
        return Args::pushNils(L, 1);
    }
    // The factory is asked only after the landform has been accepted, so no item is made that
    // would have nowhere to go.
    std::shared_ptr<Item::CItem> item = factory->createItem(static_cast<uint32_t>(Args::integer(L, 2)));
    if (!item) {
        return Args::pushNils(L, 1);
    }
    // Taken before the item is moved into the list, since the moved-from shared pointer is empty
    // and could no longer supply the handle to return.
    Item::CItem* made = item.get();
    // -1 stands for no position given. An explicit negative index ends up the same way, as does a
    // call with more than three arguments.
    const int32_t index = Args::hasOptional(L, 3) ? Args::integer(L, 3) : -1;
    // insertItem is given the item without a move, so when it returns false the pointer is still
    // there to append. Index 0 asks for the front of the list; a refused index falls back to the
    // end instead of losing the new item.
    if (index < 0 || !landform->insertItem(item, static_cast<size_t>(index))) {
        landform->addItem(std::move(item));
    }
    Args::pushHandle(L, made);
    return 1;
}

// (l, item or index): the item (a userdata) or entry `index` (an integral number inside the
// list) leaves the list and is released.
int deleteItem(lua_State* L) {
    CLandform* landform = landformArgument(L, 1);
    if (landform == nullptr) {
        return 0;
    }
    const Item::CItem* item = nullptr;
    // lua_isuserdata accepts both light and full userdata. The type is tested here because
    // argument 2 may be either a handle or a position.
    if (lua_isuserdata(L, 2)) {
        item = Args::handle<Item::CItem>(L, 2);
    } else if (lua_type(L, 2) == LUA_TNUMBER) {
        const double number = Args::number(L, 2);
        const auto index = static_cast<int64_t>(number);
        // Converting back and comparing filters out fractions: 1.5 is cut to 1, which differs from
        // 1.5, so nothing is deleted. 2.0 passes and means the third entry. Negative and too large
        // indices leave item null as well.
        if (static_cast<double>(index) == number && index >= 0 &&
            static_cast<size_t>(index) < landform->getItemList().size()) {
            item = landform->getItemList()[static_cast<size_t>(index)].get();
        }
    }
    if (item != nullptr) {
        landform->removeItem(item);
    }
    return 0;
}

// Unlike createItem, this takes an existing item, which may belong somewhere else. The move is
// therefore left to the dungeon's toLandformItem instead of adding to the list here, and without a
// current dungeon nothing happens.
int addItem(lua_State* L) {
    CLandform* landform = landformArgument(L, 1);
    Item::CItem* item = itemArgument(L, 2);
    const std::shared_ptr<Dungeon::CDungeon> dungeon = getScriptHost()->getDungeon();
    if (landform != nullptr && item != nullptr && dungeon) {
        dungeon->toLandformItem(item, landform);
    }
    return 0;
}

// (l, actor, item): the item leaves the landform's list for the actor's inventory.
int toActor(lua_State* L) {
    CLandform* landform = landformArgument(L, 1);
    Actor::CActor* actor = actorArgument(L, 2);
    const Item::CItem* item = Args::handle<Item::CItem>(L, 3);
    // The search in this landform's list decides whether the item may move, so a handle from any
    // other place changes nothing. The actor is checked before the removal, because an item taken
    // out first would be left without a holder.
    if (landform == nullptr || actor == nullptr || !landform->findItem(item)) {
        return 0;
    }
    // removeItem returns the owning pointer, which goes straight into the inventory, so the item
    // has an owner throughout the transfer.
    actor->addItem(landform->removeItem(item));
    return 0;
}

using P = CLandformParameter;

// Pairs a setter and a getter for each field. Script names can differ from the members:
// setTurnLeft and getTurnLeft work on turnsLeft. When adding a flag or an integer, give both
// entries the same member pointer, since a mismatch between fields of one type still compiles.
constexpr ScriptTableEntry kStatusTable[] = {
    scriptFunction<setDrawPriority>("setDrawPriority"),
    scriptFunction<getDrawPriorityOf>("getDrawPriority"),
    scriptFunction<setFlag<&P::visible>>("setVisible"),
    scriptFunction<isFlag<&P::visible>>("isVisible"),
    scriptFunction<setFlag<&P::unbreakable>>("setUnbreakable"),
    scriptFunction<isFlag<&P::unbreakable>>("isUnbreakable"),
    scriptFunction<setFlag<&P::actorStayable>>("setActorStayable"),
    scriptFunction<isFlag<&P::actorStayable>>("isActorStayable"),
    scriptFunction<setFlag<&P::itemStayable>>("setItemStayable"),
    scriptFunction<isFlag<&P::itemStayable>>("isItemStayable"),
    scriptFunction<setFlag<&P::actorThrough>>("setActorThrough"),
    scriptFunction<isFlag<&P::actorThrough>>("isActorThrough"),
    scriptFunction<setFlag<&P::itemThrough>>("setItemThrough"),
    scriptFunction<isFlag<&P::itemThrough>>("isItemThrough"),
    scriptFunction<setFlag<&P::shotThrough>>("setShotThrough"),
    scriptFunction<isFlag<&P::shotThrough>>("isShotThrough"),
    scriptFunction<setInteger<&P::turnsLeft>>("setTurnLeft"),
    scriptFunction<getInteger<&P::turnsLeft>>("getTurnLeft"),
    scriptFunction<setBoolValueAt>("setBoolValueAt"),
    scriptFunction<getBoolValueAt>("getBoolValueAt"),
    scriptFunction<setIntValueAt>("setIntValueAt"),
    scriptFunction<getIntValueAt>("getIntValueAt"),
    scriptFunction<setFloatValueAt>("setFloatValueAt"),
    scriptFunction<getFloatValueAt>("getFloatValueAt"),
    scriptFunction<setFlag<&P::recharging>>("setRecharging"),
    scriptFunction<isFlag<&P::recharging>>("isRecharging"),
    scriptFunction<setInteger<&P::ownerUniqueID>>("setOwnerUniqueID"),
    scriptFunction<getInteger<&P::ownerUniqueID>>("getOwnerUniqueID"),
    scriptTableEnd(),
};

// The two entries differ only in how they treat argument 3: optional in the first, always read in
// the second.
constexpr ScriptTableEntry kActionTable[] = {
    scriptFunction<doActionScript>("doActionScript"),
    scriptFunction<doActionScriptFor>("doActionScriptFor"),
    scriptTableEnd(),
};

// Indices are counted from 0 in getItem, createItem and deleteItem alike, so a position found with
// one can be used in the others as long as the list has not changed in between.
constexpr ScriptTableEntry kItemTable[] = {
    scriptFunction<getItemCount>("getItemCount"),
    scriptFunction<getItem>("getItem"),
    scriptFunction<createItem>("createItem"),
    scriptFunction<deleteItem>("deleteItem"),
    scriptFunction<addItem>("addItem"),
    scriptFunction<toActor>("toActor"),
    scriptTableEnd(),
};

// The root table. It refers to the three sub-tables by name, so they have to be defined above it.
// doValidation and callMethod are shared templates that become landform functions through the
// landformArgument resolver. The IDs come from registerLandformIDs and sit beside the functions in
// the same table.
constexpr ScriptTableEntry kLandformTable[] = {
    scriptConstants(Dungeon::registerLandformIDs),
    scriptFunction<getLandformID>("getLandformID"),
    scriptFunction<setLandformID>("setLandformID"),
    scriptFunction<getDrawPosition>("getDrawPosition"),
    scriptFunction<getLandformDrawPosition>("getLandformDrawPosition"),
    scriptFunction<setName>("setName"),
    scriptFunction<getName>("getName"),
    scriptFunction<setDrawOffset>("setDrawOffset"),
    scriptFunction<getDrawOffset>("getDrawOffset"),
    scriptFunction<getDataDirectory>("getDataDirectory"),
    scriptFunction<getBasicAnimation>("getBasicAnimation"),
    scriptFunction<ObjectScript::doValidation<landformArgument>>("doValidation"),
    scriptFunction<ObjectScript::callMethod<landformArgument>>("callMethod"),
    scriptFunction<setActionEventScriptFileName>("setActionEventScriptFileName"),
    scriptFunction<getActionEventScriptFileName>("getActionEventScriptFileName"),
    scriptFunction<getCellPoint>("getCellPoint"),
    scriptFunction<getRoom>("getRoom"),
    scriptSubTable("Status", kStatusTable),
    scriptSubTable("Action", kActionTable),
    scriptFunction<endTurn>("endTurn"),
    scriptSubTable("Item", kItemTable),
    scriptTableEnd(),
};

} // namespace

// The null test short-circuits, so a missing controller gives false before its Lua state is asked
// for. Otherwise the result is that of registerScriptTable.
bool CLandformCommand::registerTable(CScriptController* controller) {
    return controller != nullptr &&
           registerScriptTable(controller->getLuaState(), "Landform", kLandformTable);
}

} // namespace Fenmoor::ScriptCommand
