/*
 * Gives scripts bounds-checked access to the three slot arrays of a landform's status block.
 */
#include "game/dungeon/LandformParameter.h"

namespace Fenmoor::Dungeon {

void CLandformParameter::setBoolValueAt(int32_t index, bool value) {
    if (isSlotIndex(index)) {
        // Stores exactly 1 or 0, though the getter accepts any non-zero byte.
        boolValues[index] = value ? 1 : 0;
    }
}

void CLandformParameter::setIntValueAt(int32_t index, int32_t value) {
    if (isSlotIndex(index)) {
        intValues[index] = value;
    }
}

void CLandformParameter::setFloatValueAt(int32_t index, float value) {
    if (isSlotIndex(index)) {
        floatValues[index] = value;
    }
}

bool CLandformParameter::getBoolValueAt(int32_t index) const {
    return isSlotIndex(index) && boolValues[index] != 0;
}

int32_t CLandformParameter::getIntValueAt(int32_t index) const {
    // A slot may itself hold -1, so this result alone does not prove a bad index.
    return isSlotIndex(index) ? intValues[index] : -1;
}

float CLandformParameter::getFloatValueAt(int32_t index) const {
    return isSlotIndex(index) ? floatValues[index] : -1.0f;
}

} // namespace Fenmoor::Dungeon
