#include "game/dungeon/ShopInfo.h"

#include "engine/serialization/Serializer.h"

#include <algorithm>
#include <limits>

namespace Fenmoor::Dungeon {

void CShopInfo::serialize(Tavrin::Serialization::TvSerializer& serializer) {
    serializer.serializeVector(m_goods, false);
    for (char16_t& unit : m_bgmFilePath) {
        serializer.serializeValue(unit);
    }
    if (!serializer.isWriting()) {
        m_bgmFilePath[kBGMFilePathUnits - 1] = u'\0';
    }
}

void CShopInfo::clear() {
    m_goods.clear();
    std::fill(std::begin(m_bgmFilePath), std::end(m_bgmFilePath), u'\0');
}

int32_t CShopInfo::getGoodsIndex(int32_t shopID) const {
    for (size_t i = 0; i < m_goods.size(); ++i) {
        if (m_goods[i].shopID == shopID) {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

int32_t CShopInfo::getNextShopID() const {
    int32_t next = 0;
    for (const CShopGoods& goods : m_goods) {
        if (goods.shopID >= 0 && goods.shopID >= next) {
            // Saturates: an id read from a file may be the largest there is.
            next = goods.shopID == std::numeric_limits<int32_t>::max() ? goods.shopID : goods.shopID + 1;
        }
    }
    return next;
}

} // namespace Fenmoor::Dungeon
