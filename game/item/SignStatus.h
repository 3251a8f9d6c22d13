#pragma once

#include <cstddef>
#include <cstdint>

namespace Fenmoor::Item {

// The numbers of one sign instance, saved as its 20-byte image. The padding bytes are members
// that stay 0, so equal blocks give equal images.
class CSignStatus {
public:
    static constexpr int32_t kMaxEXP = 9999999;
    static constexpr int32_t kPriceLimit = 999999;

    int32_t getLevel() const { return m_level; }
    // 1..16.
    void setLevel(int32_t level);
    int32_t getEXP() const { return m_exp; }
    void setEXP(int32_t exp);

    int32_t getPrice() const { return m_price; }
    // -999,999..999,999; a unit price still 0 becomes the stored price / 10.
    void setPrice(int32_t price);
    int32_t getUnitPrice() const { return m_unitPrice; }
    void setUnitPrice(int32_t price);

    bool isCursed() const { return m_cursed != 0; }
    void setCursed(bool flag) { m_cursed = flag ? 1 : 0; }

    // Clamps an image read from a save; true when nothing had to change.
    bool validate();

private:
    friend struct CSignStatusLayout;

    int32_t m_level = 1;
    int32_t m_exp = 0;
    int32_t m_price = 0;
    int32_t m_unitPrice = 0;
    uint8_t m_cursed = 0;
    uint8_t m_reserved[3] = {};
};

struct CSignStatusLayout {
    static_assert(sizeof(CSignStatus) == 20);
    static_assert(offsetof(CSignStatus, m_exp) == 4);
    static_assert(offsetof(CSignStatus, m_unitPrice) == 12);
    static_assert(offsetof(CSignStatus, m_cursed) == 16);
};

} // namespace Fenmoor::Item
