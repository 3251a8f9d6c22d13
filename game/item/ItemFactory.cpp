/*
 * Fills a table of item definitions from a Lua script and makes items from it. setup runs the
 * script, whose addItemInfo calls arrive in the static callback and end up in m_infos; the lookups
 * and createItem read from there, so they find nothing before setup has run.
 */
#include "game/item/ItemFactory.h"

#include "engine/system/DebugOutput.h"
#include "game/core/script/LuaInteger.h"
#include "game/item/FactorySetup.h"
#include "game/item/Item.h"

#include <exception>

namespace Fenmoor::Item {

CItemFactory::~CItemFactory() {
    m_infos.clear();
}

bool CItemFactory::setup() {
    if (!runFactorySetup(kSetupScript, this, "addItemInfo", &addItemInfoCallback)) {
        return false;
    }
    m_loaded = true;
    return true;
}

bool CItemFactory::addItemInfo(const Info& info) {
    // Has to be asked before the insert, after which the ID is always present.
    const bool added = m_infos.find(info.itemID) == nullptr;
    m_infos.insert(info.itemID, info);
    return added;
}

// Stack: 1 the factory, 2 the ID, 3 the directory, 4 the type, 5 the optional rarity. C++
// exceptions are caught here so that they do not pass through Lua's C frames.
int CItemFactory::addItemInfoCallback(lua_State* L) {
    bool failed = false;
    try {
        auto* factory = static_cast<CItemFactory*>(factoryOfCall(L, u"addItemInfo"));
        Info info;
        if (factory != nullptr && readDirectoryArgument(L, u"addItemInfo", info.directory)) {
            info.itemID = static_cast<uint32_t>(toLuaInteger(L, 2));
            info.itemType = toLuaInteger(L, 4);
            // Taken only from a call of exactly five arguments.
            info.rarity = lua_gettop(L) == 5 ? toLuaInteger(L, 5) : 0;
            if (!factory->addItemInfo(info)) {
                Tavrin::Utility::debugPrint(u"IDが重複しています。\n");
            }
        }
    } catch (const std::exception&) {
        failed = true;
    }
    // Raised with nothing alive in this frame: Lua unwinds with longjmp.
    if (failed) {
        return luaL_error(L, "addItemInfo: out of memory");
    }
    return 0;
}

std::shared_ptr<CItem> CItemFactory::createItem(uint32_t itemID) const {
    const Info* info = findItemInfo(itemID);
    if (info == nullptr) {
        return nullptr;
    }
    auto item = std::make_shared<CItem>(itemID);
    item->setRarity(info->rarity);
    if (!item->setup(info->directory)) {
        Tavrin::Utility::debugPrint(u"createItem: the set-up of %s failed.\n", info->directory);
    }
    return item;
}

// An item registered with type 0 gives the same answer as an unknown ID; findItemInfo tells them
// apart.
int32_t CItemFactory::getItemType(uint32_t itemID) const {
    const Info* info = findItemInfo(itemID);
    return info != nullptr ? info->itemType : 0;
}

int32_t CItemFactory::getRarity(uint32_t itemID) const {
    const Info* info = findItemInfo(itemID);
    return info != nullptr ? info->rarity : 0;
}

std::vector<uint32_t> CItemFactory::getItemIDList(int32_t itemType) const {
    std::vector<uint32_t> ids;
    // The ascending order of the result is simply the map's own iteration order.
    for (const auto& node : m_infos) {
        if (itemType == 0 || node.value.itemType == itemType) {
            ids.push_back(node.key);
        }
    }
    return ids;
}

} // namespace Fenmoor::Item
