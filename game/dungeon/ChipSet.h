#pragma once

#include "engine/serialization/SerializeObject.h"
#include "engine/system/SharedVectorPtr.h"
#include "game/dungeon/ChipInfo.h"

#include <cstdint>

namespace Fenmoor::Dungeon {

// The chip images a layer may use, indexed from 0 by its chip cells.
class CChipSet : public Tavrin::Serialization::ITavrinSerializeObject {
public:
    // Count u32, then each chip image's record. On reading the count is checked against the
    // bytes left and every entry is a new chip image.
    void serialize(Tavrin::Serialization::TvSerializer& serializer) override;

    Tavrin::System::shared_vector_ptr<CChipInfo>& getChipInfos() { return m_chipInfos; }
    const Tavrin::System::shared_vector_ptr<CChipInfo>& getChipInfos() const { return m_chipInfos; }

private:
    Tavrin::System::shared_vector_ptr<CChipInfo> m_chipInfos;
};

} // namespace Fenmoor::Dungeon
