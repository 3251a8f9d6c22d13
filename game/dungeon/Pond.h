#pragma once

#include "engine/serialization/SerializeObject.h"
#include "game/dungeon/Point.h"

#include <vector>

namespace Fenmoor::Dungeon {

// The Water cells of one 4-connected pond, row-major.
class CPond : public Tavrin::Serialization::ITavrinSerializeObject {
public:
    static constexpr uint32_t kMinimumStoredSize = 4;

    void serialize(Tavrin::Serialization::TvSerializer& serializer) override;

    std::vector<CPoint> m_points;
};

} // namespace Fenmoor::Dungeon
