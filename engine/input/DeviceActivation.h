#pragma once

#include <atomic>

namespace Tavrin::InputSystem {

// Hands an activation change from the window thread (where the window hook sees it) to the
// game thread (where the device is updated and read). The hook records; the device's next
// update takes the record and applies it, so the device's buffers are only ever touched on
// the game thread. A deactivation is never lost, even when the application is activated
// again before the update runs: held keys then push again.
//
// The record is one atomic word, so a take sees a post whole or not at all. With the flag and
// the latest change in two words, a take could run between a deactivation's two stores and
// pick up the activation that followed it, leaving the deactivation's flag behind for the
// next take to apply after the activation: the device stayed unacquired although the
// application was active.
class TvDeviceActivation {
public:
    struct Change {
        bool deactivated = false; // at least one deactivation since the last take
        int active = -1;          // the latest change: 1 activated, 0 deactivated, -1 none
    };

    void post(bool active) {
        unsigned recorded = m_record.load(std::memory_order_relaxed);
        unsigned next = 0;
        do {
            next = (recorded & kDeactivated) | kChanged | (active ? kActive : kDeactivated);
        } while (!m_record.compare_exchange_weak(recorded, next, std::memory_order_acq_rel,
                                                 std::memory_order_relaxed));
    }

    Change take() {
        const unsigned recorded = m_record.exchange(0, std::memory_order_acq_rel);
        Change change;
        change.deactivated = (recorded & kDeactivated) != 0;
        if ((recorded & kChanged) != 0) {
            change.active = (recorded & kActive) != 0 ? 1 : 0;
        }
        return change;
    }

private:
    static constexpr unsigned kDeactivated = 1u; // a deactivation since the last take
    static constexpr unsigned kChanged = 2u;     // a change since the last take...
    static constexpr unsigned kActive = 4u;      // ...and the latest one was an activation

    std::atomic<unsigned> m_record{0};
};

} // namespace Tavrin::InputSystem
