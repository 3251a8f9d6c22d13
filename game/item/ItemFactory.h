#pragma once

#include "engine/system/BinarySearchMap.h"

#include <lua5.1/lua.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Fenmoor::Item {

class CItem;

// Which items exist: one definition per item ID, registered by "Script/Item/ItemSetup.lua"
// through its global `addItemInfo(factory, id, directory, type[, rarity])`, and the items made
// from them, each filled by the "setup.lua" of its definition's directory. Filled once at
// start-up, only read afterwards (from the game thread and the loaders); it takes no lock.
class CItemFactory {
public:
    static constexpr const char16_t* kSetupScript = u"Script/Item/ItemSetup.lua";

    struct Info {
        uint32_t itemID = 0;
        // Ends in its own separator: the item's script is this followed by "setup.lua".
        std::u16string directory;
        // The catalog category, which is also the icon type.
        int32_t itemType = 0;
        // 0 when the script gave none.
        int32_t rarity = 0;
    };

    CItemFactory() = default;
    virtual ~CItemFactory();
    CItemFactory(const CItemFactory&) = delete;
    CItemFactory& operator=(const CItemFactory&) = delete;

    // Runs the set-up script. False when it cannot be loaded or run, a table cannot be added or
    // its `setup` is missing.
    bool setup();
    bool isLoaded() const { return m_loaded; }

    // Adds the definition, replacing the one of the same ID; false when there was one.
    bool addItemInfo(const Info& info);
    // The definition of the ID, or null.
    const Info* findItemInfo(uint32_t itemID) const { return m_infos.find(itemID); }

    // A new item of the ID with the definition's rarity, after its set-up script (an item whose
    // script failed is still returned); empty for an ID without a definition.
    std::shared_ptr<CItem> createItem(uint32_t itemID) const;
    // 0 for an ID without a definition.
    int32_t getItemType(uint32_t itemID) const;
    int32_t getRarity(uint32_t itemID) const;
    // The defined IDs in ascending order: all for type 0, else those of the type.
    std::vector<uint32_t> getItemIDList(int32_t itemType) const;

private:
    // The script's `addItemInfo`.
    static int addItemInfoCallback(lua_State* L);

    bool m_loaded = false;
    Tavrin::System::binary_search_map<uint32_t, Info> m_infos;
};

} // namespace Fenmoor::Item
