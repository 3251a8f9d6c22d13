/*
 * Serializes only the name; the source is left out, and reset, which the destructor also runs,
 * stops it before releasing it.
 */
#include "game/data/game/BGMInfo.h"

#include "engine/serialization/Serializer.h"

namespace Fenmoor {

CBGMInfo::~CBGMInfo() {
    reset();
}

void CBGMInfo::serialize(Tavrin::Serialization::TvSerializer& serializer) {
    serializer.serialize(m_name);
}

void CBGMInfo::reset() {
    m_name.clear();
    if (m_pSource) {
        m_pSource->stop(0.0f);
        m_pSource.reset();
    }
}

} // namespace Fenmoor
