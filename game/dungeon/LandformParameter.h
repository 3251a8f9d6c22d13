#pragma once

#include <cstddef>
#include <cstdint>

namespace Fenmoor::Dungeon {

// The status block of a landform, saved as its byte image (168 bytes) in landform records.
// Flags are bytes, so that an image read from a file holds no invalid bool; any non-zero
// byte reads as set.
struct CLandformParameter {
    static constexpr int32_t kSlotCount = 16;
    // The priority of the drawing layer "Landform".
    static constexpr int32_t kDefaultDrawPriority = 8800000;
    // Turns left of a landform without a limit.
    static constexpr int32_t kUnlimitedTurns = -1;

    // Copied to the landform's draw priority offset at every update.
    int32_t drawPriority = kDefaultDrawPriority;
    uint8_t visible = 1;
    uint8_t actorStayable = 0; // an actor may share the landform's cell
    uint8_t itemStayable = 0;  // an item may share the cell
    uint8_t actorThrough = 0;
    uint8_t itemThrough = 0;
    uint8_t shotThrough = 1; // shots pass the cell
    uint8_t unbreakable = 0;
    uint8_t reserved0 = 0;
    // -1 unlimited; counts down at each turn exit while above 0; at 0 the landform is done.
    int32_t turnsLeft = kUnlimitedTurns;
    // Slots free for scripts.
    uint8_t boolValues[kSlotCount] = {};
    int32_t intValues[kSlotCount] = {};
    float floatValues[kSlotCount] = {};
    // Set when the landform's turn entry already ran in this cycle because an actor ended its
    // turn on it.
    uint8_t recharging = 0;
    uint8_t reserved1[3] = {};
    // The unique id of the actor that owns the landform, -1 for none.
    int32_t ownerUniqueID = -1;

    void setDrawPriority(int32_t priority) { drawPriority = priority; }

    // Slot accessors take the script's index as it comes: only 0 <= index < 16 reaches a slot.
    // Setting any other index does nothing; reading it gives false, -1 and -1.0.
    void setBoolValueAt(int32_t index, bool value);
    void setIntValueAt(int32_t index, int32_t value);
    void setFloatValueAt(int32_t index, float value);
    bool getBoolValueAt(int32_t index) const;
    int32_t getIntValueAt(int32_t index) const;
    float getFloatValueAt(int32_t index) const;

    static bool isSlotIndex(int32_t index) { return index >= 0 && index < kSlotCount; }
};
static_assert(sizeof(CLandformParameter) == 168);
static_assert(offsetof(CLandformParameter, visible) == 4);
static_assert(offsetof(CLandformParameter, unbreakable) == 10);
static_assert(offsetof(CLandformParameter, turnsLeft) == 12);
static_assert(offsetof(CLandformParameter, boolValues) == 16);
static_assert(offsetof(CLandformParameter, intValues) == 32);
static_assert(offsetof(CLandformParameter, floatValues) == 96);
static_assert(offsetof(CLandformParameter, recharging) == 160);
static_assert(offsetof(CLandformParameter, ownerUniqueID) == 164);

} // namespace Fenmoor::Dungeon
