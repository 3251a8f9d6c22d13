/*
 * Turns stick directions into key presses by comparing one axis of the given pad with a signed
 * threshold.
 */
#include "engine/input/GamePadKeyBind.h"

#include "engine/input/GamePadDevice.h"

namespace Tavrin::InputSystem {

bool TvXAxisPlusBind::test(const TvGamePadDevice& pad) const {
    float v = pad.getAxisX();
    // The second test keeps a centred stick (0.0) from pressing the key when the threshold is
    // negative.
    return v > m_threshold && v > 0.0f;
}

bool TvXAxisMinusBind::test(const TvGamePadDevice& pad) const {
    float v = pad.getAxisX();
    return v < m_threshold && v < 0.0f;
}

bool TvYAxisPlusBind::test(const TvGamePadDevice& pad) const {
    float v = pad.getAxisY();
    return v > m_threshold && v > 0.0f;
}

bool TvYAxisMinusBind::test(const TvGamePadDevice& pad) const {
    float v = pad.getAxisY();
    return v < m_threshold && v < 0.0f;
}

} // namespace Tavrin::InputSystem
