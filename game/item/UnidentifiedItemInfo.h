#pragma once

#include "engine/serialization/FixedText.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace Fenmoor::Item {

// What the game data keeps per item ID about identification: whether items of that ID are still
// unidentified, the name they show meanwhile and the name the player gave them. Saved as its
// 264-byte image; the padding bytes are members that stay 0, so equal entries give equal images.
class CUnidentifiedItemInfo {
public:
    using Name = Tavrin::Serialization::FixedText<64>;

    int32_t getItemID() const { return m_itemID; }
    void setItemID(int32_t id) { m_itemID = id; }

    bool isUnidentified() const { return m_unidentified != 0; }
    void setUnidentified(bool flag) { m_unidentified = flag ? 1 : 0; }

    // The names keep at most 63 units, never half of a surrogate pair; true when all of it fit.
    const Name& getUnidentifiedName() const { return m_unidentifiedName; }
    bool setUnidentifiedName(std::u16string_view name) { return m_unidentifiedName.assign(name); }
    const Name& getTemporaryName() const { return m_temporaryName; }
    bool setTemporaryName(std::u16string_view name) { return m_temporaryName.assign(name); }

private:
    friend struct CUnidentifiedItemInfoLayout;

    int32_t m_itemID = -1;
    uint8_t m_unidentified = 1;
    [[maybe_unused]] uint8_t m_reserved0 = 0;
    Name m_unidentifiedName;
    Name m_temporaryName;
    [[maybe_unused]] uint8_t m_reserved1[2] = {};
};

struct CUnidentifiedItemInfoLayout {
    static_assert(sizeof(CUnidentifiedItemInfo) == 264);
    static_assert(offsetof(CUnidentifiedItemInfo, m_unidentified) == 4);
    static_assert(offsetof(CUnidentifiedItemInfo, m_unidentifiedName) == 6);
    static_assert(offsetof(CUnidentifiedItemInfo, m_temporaryName) == 134);
    static_assert(offsetof(CUnidentifiedItemInfo, m_reserved1) == 262);
};

} // namespace Fenmoor::Item
