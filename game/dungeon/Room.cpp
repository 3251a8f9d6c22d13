#include "game/dungeon/Room.h"

#include "engine/serialization/Serializer.h"

namespace Fenmoor::Dungeon {

void CRoom::serialize(Tavrin::Serialization::TvSerializer& serializer) {
    serializer.serializeValue(m_type)
        .serializeValue(m_top)
        .serializeValue(m_left)
        .serializeValue(m_right)
        .serializeValue(m_bottom);
    // The gate count is checked against the remaining bytes before the list is sized.
    serializer.serializeVector(m_gates, false);

    uint8_t hasMonsterHouse = m_monsterHouse ? 1 : 0;
    serializer.serializeValue(hasMonsterHouse);
    if (serializer.isWriting()) {
        if (m_monsterHouse) {
            serializer.write(*m_monsterHouse);
        }
    } else if (hasMonsterHouse != 0) {
        auto house = std::make_shared<CMonsterHouseInfo>();
        serializer.read(*house);
        house->terminateTexts();
        m_monsterHouse = std::move(house);
    } else {
        m_monsterHouse.reset();
    }

    if (m_type != RoomType_Shop) {
        return;
    }
    if (serializer.isWriting()) {
        // A Shop room whose record went missing still writes one, so the bytes stay readable.
        CShopInfo empty;
        (m_shop ? *m_shop : empty).serialize(serializer);
    } else {
        auto shop = std::make_shared<CShopInfo>();
        shop->serialize(serializer);
        m_shop = std::move(shop);
    }
}

} // namespace Fenmoor::Dungeon
