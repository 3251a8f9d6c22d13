#pragma once

#include "engine/serialization/SerializeObject.h"
#include "game/dungeon/MonsterHouseInfo.h"
#include "game/dungeon/Point.h"
#include "game/dungeon/ShopInfo.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Fenmoor::Dungeon {

enum ERoomType : uint32_t {
    RoomType_Normal = 0,
    RoomType_MonsterHouse = 1,
    RoomType_Shop = 2,
};

// A rectangle of the map (inclusive on all sides) with the gates where corridors meet it, and
// the records that make it a monster house or a shop. Copies share those records.
class CRoom : public Tavrin::Serialization::ITavrinSerializeObject {
public:
    // Type, rectangle, gate count, presence byte of the monster-house record.
    static constexpr uint32_t kMinimumStoredSize = 4 + 16 + 4 + 1;

    // Type, rectangle, gates, a presence byte and the raw monster-house record when present,
    // then the shop record when the type is Shop. Reading creates new records (a Shop room
    // always gets one); the gate and goods counts are checked against the bytes left.
    void serialize(Tavrin::Serialization::TvSerializer& serializer) override;

    bool contains(CPoint point) const {
        return point.x >= m_left && point.x <= m_right && point.y >= m_top && point.y <= m_bottom;
    }

    uint32_t m_type = RoomType_Normal;
    int32_t m_top = 0;
    int32_t m_left = 0;
    int32_t m_right = 0;
    int32_t m_bottom = 0;
    std::vector<CPoint> m_gates;
    std::shared_ptr<CMonsterHouseInfo> m_monsterHouse;
    std::shared_ptr<CShopInfo> m_shop;
};

} // namespace Fenmoor::Dungeon
