#pragma once

#include "engine/serialization/SerializeObject.h"
#include "game/dungeon/ChipSet.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Fenmoor::Dungeon {

// What a layer draws on one map cell (16 bytes, also its stored form): a piece of one chip
// image, addressed by column and row in cells.
struct CChipCell {
    uint8_t present = 0;
    uint8_t reserved[3] = {};
    // The entry of the layer's chip set; -1 for none.
    int32_t chipIndex = -1;
    int32_t column = 0;
    int32_t row = 0;
};
static_assert(sizeof(CChipCell) == 16);
static_assert(offsetof(CChipCell, chipIndex) == 4);
static_assert(offsetof(CChipCell, column) == 8);
static_assert(offsetof(CChipCell, row) == 12);

// One drawn layer of a map: a name, visibility, its chip images and one chip cell per map
// cell, row-major like the map.
class CChipLayer : public Tavrin::Serialization::ITavrinSerializeObject {
public:
    // Empty name, visible flag, empty chip set, chip-cell count.
    static constexpr uint32_t kMinimumStoredSize = 2 + 1 + 4 + 4;

    // Name, visible flag, the chip set's record, then count u32 and the 16-byte chip cells.
    // On reading every count is checked against the bytes left; the map checks that the
    // cells match its size.
    void serialize(Tavrin::Serialization::TvSerializer& serializer) override;

    // Empty name, not visible, no chip images, no chip cells.
    void reset();

    const std::u16string& getName() const { return m_name; }
    void setName(std::u16string name) { m_name = std::move(name); }
    bool isVisible() const { return m_visible != 0; }
    void setVisible(bool visible) { m_visible = visible ? 1 : 0; }
    CChipSet& getChipSet() { return m_chipSet; }
    const CChipSet& getChipSet() const { return m_chipSet; }
    std::vector<CChipCell>& getChipCells() { return m_chipCells; }
    const std::vector<CChipCell>& getChipCells() const { return m_chipCells; }

private:
    std::u16string m_name;
    uint8_t m_visible = 0;
    CChipSet m_chipSet;
    std::vector<CChipCell> m_chipCells;
};

} // namespace Fenmoor::Dungeon
