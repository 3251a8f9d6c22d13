#pragma once

#include <atomic>

namespace Tavrin::InputSystem {

// Hands an activation change from the window thread (where the window hook sees it) to the
// game thread (where the device is updated and read). The hook records; the device's next
// update takes the record and applies it, so the device's buffers are only ever touched on
// the game thread. A deactivation is never lost, even when the application is activated
// again before the update runs: held keys then push again.
class TvDeviceActivation {
public:
    struct Change {
        bool deactivated = false; // at least one deactivation since the last take
        int active = -1;          // the latest change: 1 activated, 0 deactivated, -1 none
    };

    void post(bool active) {
        if (!active) {
            m_deactivated.store(true, std::memory_order_release);
        }
        m_active.store(active ? 1 : 0, std::memory_order_release);
    }

    Change take() {
        Change change;
        change.deactivated = m_deactivated.exchange(false, std::memory_order_acq_rel);
        change.active = m_active.exchange(-1, std::memory_order_acq_rel);
        return change;
    }

private:
    std::atomic<bool> m_deactivated{false};
    std::atomic<int> m_active{-1};
};

} // namespace Tavrin::InputSystem
