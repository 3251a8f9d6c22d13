#include "game/dungeon/ChipSet.h"

#include "engine/serialization/Serializer.h"

#include <memory>
#include <vector>

namespace Fenmoor::Dungeon {

void CChipSet::serialize(Tavrin::Serialization::TvSerializer& serializer) {
    if (serializer.isWriting()) {
        serializer.write(static_cast<uint32_t>(m_chipInfos.size()));
        for (const auto& info : m_chipInfos) {
            // An empty entry is stored as an image without a name, so the count stays true.
            CChipInfo empty;
            (info ? *info : empty).serialize(serializer);
        }
        return;
    }
    // Read into plain entries first: the serializer checks the count before sizing the list.
    std::vector<CChipInfo> infos;
    serializer.serializeVector(infos, true);
    m_chipInfos.clear();
    m_chipInfos.reserve(infos.size());
    for (CChipInfo& info : infos) {
        m_chipInfos.push_back(std::make_shared<CChipInfo>(std::move(info)));
    }
}

} // namespace Fenmoor::Dungeon
