#pragma once

#include "engine/serialization/SerializeObject.h"
#include "game/dungeon/Point.h"

#include <cstdint>
#include <vector>

namespace Fenmoor::Dungeon {

enum ERoomType : uint32_t {
    RoomType_Normal = 0,
    RoomType_MonsterHouse = 1,
    RoomType_Shop = 2,
};

// A rectangle of the map (inclusive on all sides) with the gates where corridors meet it.
class CRoom : public Tavrin::Serialization::ITavrinSerializeObject {
public:
    // Type, rectangle, gate count, presence byte of the monster-house record.
    static constexpr uint32_t kMinimumStoredSize = 4 + 16 + 4 + 1;

    // Writes or reads the room record. Monster-house and shop records are not carried yet:
    // reading one sets hasUnreadRecords(), and the map refuses such a record.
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

    bool hasUnreadRecords() const { return m_unreadRecords; }

private:
    bool m_unreadRecords = false;
};

} // namespace Fenmoor::Dungeon
