#pragma once

#include "engine/system/SharedVectorPtr.h"
#include "game/dungeon/CellObject.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Fenmoor::Item {

// A thing that lies on the floor, in an inventory or inside a holder item. What the floor
// (placement, pick-up, queries, cell animation set-up) asks of an item is declared here; the
// item's parameters, signs and scripts are the implementation's.
//
// The floor tells an item by getCellObjectType (2), so it casts with static_cast and needs no
// run-time type information of this class.
class CItem : public Dungeon::CCellObject {
public:
    // The shop item id of an item that is not goods.
    static constexpr int32_t kNoShopItem = -1;

    CItem() = default;
    ~CItem() override = default;

    uint32_t getCellObjectType() const final { return Dungeon::CellObjectType_Item; }

    virtual uint32_t getUniqueID() const = 0;
    virtual uint32_t getItemID() const = 0;
    // 0 to 18.
    virtual int32_t getItemType() const = 0;
    // The goods id the item carries in a shop, -1 for none.
    virtual int32_t getShopItemID() const = 0;
    virtual void setShopItemID(int32_t id) = 0;
    // The name as the player sees it; flag 1 adds the markup of the log's messages.
    virtual void getDisplayName(std::u16string& name, int32_t flag) const = 0;
    // The data directory of the item's scripts.
    virtual const std::u16string& getDataDirectory() const = 0;

    // The contents of a holder item; empty for other items.
    virtual Tavrin::System::shared_vector_ptr<CItem>& getItemList() = 0;
    // The holder item this item lies in, or null.
    virtual CItem* getParentItem() const = 0;
    // Takes the item out of its holder, clearing the holder reference; its shared pointer,
    // empty when it lies in none.
    virtual std::shared_ptr<CItem> popItemFromItemList() = 0;
    // Puts the child into this holder.
    virtual void pushItemIntoItemList(std::shared_ptr<CItem> child) = 0;
};

} // namespace Fenmoor::Item
