#pragma once

#include "engine/serialization/FixedText.h"
#include "engine/serialization/SerializeObject.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Fenmoor::Actor {
class CActor;
}

namespace Fenmoor::Item {
class CItem;
}

namespace Fenmoor::Dungeon {

// One item registered as goods of a shop (16 bytes, also its stored form).
struct CShopGoods {
    int32_t shopID = 0;
    // The cell where the goods were registered.
    int32_t x = -1;
    int32_t y = -1;
    // The price when registered or last registered again.
    int32_t price = 0;
};
static_assert(sizeof(CShopGoods) == 16);
static_assert(offsetof(CShopGoods, x) == 4);
static_assert(offsetof(CShopGoods, price) == 12);

// The price list and music of a room turned into a shop.
class CShopInfo : public Tavrin::Serialization::ITavrinSerializeObject {
public:
    static constexpr size_t kBGMFilePathUnits = 128;

    CShopInfo() = default;

    // Goods count u32, the 16-byte goods records, then the 256-byte music block. On reading
    // the count is checked against the bytes left, and the block's last unit is forced to zero.
    void serialize(Tavrin::Serialization::TvSerializer& serializer) override;

    // No goods, music block zeroed.
    void clear();
    // At most 127 characters; longer paths are cut.
    void setBGMFilePath(std::u16string_view path) {
        Tavrin::Serialization::copyToFixedText(m_bgmFilePath, kBGMFilePathUnits, path);
    }
    std::u16string getBGMFilePath() const {
        return Tavrin::Serialization::fixedTextToString(m_bgmFilePath, kBGMFilePathUnits);
    }
    // The index of the first goods record with this id, or -1.
    int32_t getGoodsIndex(int32_t shopID) const;
    // One more than the largest non-negative id among the goods; 0 when there is none.
    int32_t getNextShopID() const;

    // Registers the item as goods at its cell (the holder's cell for an item inside one) and its
    // current price; goods registered again only take the new price. Nothing for no item, an item
    // of type 0 or 12, a type-11 item with the another-option flag, or an item on no cell.
    void addItem(Item::CItem* item);
    // The floor item lying in a shop room (or an item inside one) that carries the shop id;
    // null when none does.
    static Item::CItem* findItem(int32_t shopID);
    // Sold: the item of the shop id (no goods any more) and its record dropped; the item or null.
    Item::CItem* removeGoods(int32_t shopID);
    // The same for an item that is goods; null for any other.
    Item::CItem* removeItem(Item::CItem* item);
    // What the player owes: the full price of goods no longer in the shop, and the price drop
    // of goods that became cheaper.
    int32_t getTotalSellPrice() const;
    // Half of what the player's own items lying in shop rooms are worth, rounded down.
    static int32_t getTotalBuyPrice();

    // Settling, after the player paid what they owed: everything the player carries (and what
    // lies inside it) is theirs now; goods still in the shop take their current prices, and the
    // records of goods no longer found are dropped.
    void settleSold(const Actor::CActor* player);
    // Settling, after the shop paid for the player's items lying in it: they, and what lies
    // inside them, become goods.
    void settleBought();
    // The goods start afresh: exactly the items lying in the shop (and inside them), at their
    // current prices.
    void resetGoods();

    std::vector<CShopGoods>& getGoods() { return m_goods; }
    const std::vector<CShopGoods>& getGoods() const { return m_goods; }

private:
    std::vector<CShopGoods> m_goods;
    char16_t m_bgmFilePath[kBGMFilePathUnits] = {};
};

} // namespace Fenmoor::Dungeon
